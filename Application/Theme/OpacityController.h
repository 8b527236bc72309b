#pragma once

#include <atomic>

#include "Application/Theme/GetsOpacity.h"
#include "Application/Theme/SetsOpacity.h"
#include "Platform/Foundation/UserDefaults.h"

namespace velmar {

// The switcher's opacity, under "appearance.currentSwitcherOpacity" as a number. Making the
// controller registers the default 1.0 for the key, then reads it as the user defaults read a
// double (a text that is no number reads as 0).
class OpacityController final : public GetsOpacity, public SetsOpacity {
public:
    static constexpr const char* key = "appearance.currentSwitcherOpacity";

    explicit OpacityController(platform::UserDefaults& userDefaults = platform::UserDefaults::standard());

    double getOpacity() const override { return currentOpacity_.load(); }
    void set(double opacity) override;

private:
    platform::UserDefaults& userDefaults_;
    std::atomic<double> currentOpacity_;
};

}  // namespace velmar
