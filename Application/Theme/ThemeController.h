#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "Application/Theme/GetsTheme.h"
#include "Application/Theme/ObservesTheme.h"
#include "Application/Theme/SetsTheme.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/Rx/BehaviorSubject.h"

namespace velmar {

// The theme setting, under "appearance.currentTheme": "dark" reads as dark, anything else (or
// nothing) as light. Read once when made; every set writes through and is announced to observers.
class ThemeController final : public GetsTheme, public SetsTheme, public ObservesTheme {
public:
    static constexpr const char* key = "appearance.currentTheme";

    explicit ThemeController(platform::UserDefaults& userDefaults = platform::UserDefaults::standard());

    Theme getTheme() const override { return currentTheme_.load(); }
    // Every call emits, also when the theme is unchanged.
    void set(Theme theme) override;
    rx::Observable<Theme> observeTheme() override;

private:
    rx::BehaviorSubject<Theme>& themeSubject();

    platform::UserDefaults& userDefaults_;
    std::atomic<Theme> currentTheme_;
    std::mutex subjectMutex_;  // guards the subject's creation
    std::optional<rx::BehaviorSubject<Theme>> themeSubject_;
};

}  // namespace velmar
