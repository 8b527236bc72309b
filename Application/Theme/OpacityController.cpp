/*
 * Loads the opacity once at construction; a change goes to the atomic first and then to the user
 * defaults.
 */
#include "Application/Theme/OpacityController.h"

namespace velmar {
namespace {

double readOpacity(platform::UserDefaults& userDefaults) {
    // Must precede the read, so that an absent key gives 1.0 rather than 0.
    userDefaults.registerDefaults({{OpacityController::key, platform::Value(1.0)}});
    return userDefaults.doubleForKey(OpacityController::key);
}

}  // namespace

OpacityController::OpacityController(platform::UserDefaults& userDefaults)
    : userDefaults_(userDefaults), currentOpacity_(readOpacity(userDefaults)) {}

void OpacityController::set(double opacity) {
    currentOpacity_.store(opacity);
    userDefaults_.set(key, platform::Value(opacity));
}

}  // namespace velmar
