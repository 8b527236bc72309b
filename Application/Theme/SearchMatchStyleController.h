#pragma once

#include <atomic>

#include "Application/Theme/GetsSearchMatchStyle.h"
#include "Application/Theme/SetsSearchMatchStyle.h"
#include "Platform/Foundation/UserDefaults.h"

namespace velmar {

// The search match style, under "appearance.currentSearchMatchStyle": only "none" turns the
// underlining off; anything else (or nothing) reads as underlineMatching. Read once when made.
class SearchMatchStyleController final : public GetsSearchMatchStyle, public SetsSearchMatchStyle {
public:
    static constexpr const char* key = "appearance.currentSearchMatchStyle";

    explicit SearchMatchStyleController(
        platform::UserDefaults& userDefaults = platform::UserDefaults::standard());

    SearchMatchStyle getSearchMatchStyle() const override { return currentSearchMatchStyle_.load(); }
    void set(SearchMatchStyle searchMatchStyle) override;

private:
    platform::UserDefaults& userDefaults_;
    std::atomic<SearchMatchStyle> currentSearchMatchStyle_;
};

}  // namespace velmar
