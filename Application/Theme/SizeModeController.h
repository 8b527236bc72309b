#pragma once

#include <mutex>

#include "Application/Theme/GetsSizeMode.h"
#include "Application/Theme/SetsSizeMode.h"
#include "Platform/Foundation/UserDefaults.h"

namespace velmar {

// The switcher's size mode, under "appearance.currentSizeMode" as JSON text; no text, or any text
// that is not a relative mode with both scales, reads as full screen. Read once when made.
class SizeModeController final : public GetsSizeMode, public SetsSizeMode {
public:
    static constexpr const char* key = "appearance.currentSizeMode";

    explicit SizeModeController(platform::UserDefaults& userDefaults = platform::UserDefaults::standard());

    SizeMode getSizeMode() const override;
    void set(const SizeMode& sizeMode) override;

private:
    platform::UserDefaults& userDefaults_;
    mutable std::mutex mutex_;  // the mode is three fields; readers may be on any thread
    SizeMode currentSizeMode_;
};

}  // namespace velmar
