/*
 * Keeps the size mode in memory behind a mutex and as JSON text in the user defaults, which only
 * the constructor reads back.
 */
#include "Application/Theme/SizeModeController.h"

namespace velmar {
namespace {

SizeMode readSizeMode(const platform::UserDefaults& userDefaults) {
    auto value = userDefaults.objectForKey(SizeModeController::key);
    const std::string* text = value ? value->asText() : nullptr;
    return text != nullptr ? SizeMode::fromJSON(*text) : SizeMode::fullscreen();
}

}  // namespace

SizeModeController::SizeModeController(platform::UserDefaults& userDefaults)
    : userDefaults_(userDefaults), currentSizeMode_(readSizeMode(userDefaults)) {}

SizeMode SizeModeController::getSizeMode() const {
    std::lock_guard lock(mutex_);
    return currentSizeMode_;
}

void SizeModeController::set(const SizeMode& sizeMode) {
    {
        std::lock_guard lock(mutex_);
        currentSizeMode_ = sizeMode;
    }
    // Runs after the lock is released, so a reader does not wait for the defaults to be written.
    userDefaults_.set(key, platform::Value(sizeMode.json()));
}

}  // namespace velmar
