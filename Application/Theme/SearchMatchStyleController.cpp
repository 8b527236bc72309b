/*
 * Turns the stored text into a style once, at construction; set then updates the atomic that
 * getters read, followed by the user defaults.
 */
#include "Application/Theme/SearchMatchStyleController.h"

#include <string>

namespace velmar {
namespace {

SearchMatchStyle readStyle(const platform::UserDefaults& userDefaults) {
    auto value = userDefaults.objectForKey(SearchMatchStyleController::key);
    // Null both for a missing key and for a value without text, such as false; either way the
    // result is underlineMatching.
    const std::string* text = value ? value->asText() : nullptr;
    return text != nullptr && *text == "none" ? SearchMatchStyle::none : SearchMatchStyle::underlineMatching;
}

}  // namespace

SearchMatchStyleController::SearchMatchStyleController(platform::UserDefaults& userDefaults)
    : userDefaults_(userDefaults), currentSearchMatchStyle_(readStyle(userDefaults)) {}

void SearchMatchStyleController::set(SearchMatchStyle searchMatchStyle) {
    currentSearchMatchStyle_.store(searchMatchStyle);
    userDefaults_.set(key, platform::Value(std::string(name(searchMatchStyle))));
}

}  // namespace velmar
