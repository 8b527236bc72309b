/*
 * Holds the theme in an atomic for getters, in a subject for observers and as text in the user
 * defaults; set updates them in that order.
 */
#include "Application/Theme/ThemeController.h"

namespace velmar {
namespace {

Theme readTheme(const platform::UserDefaults& userDefaults) {
    auto value = userDefaults.objectForKey(ThemeController::key);
    const std::string* text = value ? value->asText() : nullptr;
    return text != nullptr && *text == "dark" ? Theme::dark : Theme::light;
}

}  // namespace

ThemeController::ThemeController(platform::UserDefaults& userDefaults)
    : userDefaults_(userDefaults), currentTheme_(readTheme(userDefaults)) {}

rx::BehaviorSubject<Theme>& ThemeController::themeSubject() {
    // Without the lock, two threads could both find the subject missing and create it twice.
    std::lock_guard lock(subjectMutex_);
    if (!themeSubject_) {
        themeSubject_.emplace(currentTheme_.load());
    }
    return *themeSubject_;
}

void ThemeController::set(Theme theme) {
    // Comes first because a subject created by the next line takes its starting value from here.
    currentTheme_.store(theme);
    themeSubject().onNext(theme);
    userDefaults_.set(key, platform::Value(std::string(name(theme))));
}

rx::Observable<Theme> ThemeController::observeTheme() {
    return themeSubject().asObservable();
}

}  // namespace velmar
