#pragma once

#include <optional>
#include <string>

#include "Application/Util/FirstLaunchTracker.h"
#include "Platform/Foundation/UserDefaults.h"

namespace velmar {

// Keeps the flag as a Boolean in the user defaults: absent or false before the first launch has
// recorded itself, true afterwards. The answer is read once and kept for the life of the process.
class UserDefaultsFirstLaunchTracker final : public FirstLaunchTracker {
public:
    static constexpr const char* notFirstLaunchKey = "NotFirstLaunch";

    explicit UserDefaultsFirstLaunchTracker(
        platform::UserDefaults& userDefaults = platform::UserDefaults::standard(),
        std::string key = notFirstLaunchKey)
        : userDefaults_(userDefaults), key_(std::move(key)) {}

    void trackLaunch() override {
        firstLaunch_ = !userDefaults_.boolForKey(key_);
        userDefaults_.set(key_, platform::Value(true));
    }
    bool isFirstLaunch() override {
        if (!firstLaunch_) {
            firstLaunch_ = !userDefaults_.boolForKey(key_);
        }
        return *firstLaunch_;
    }

private:
    platform::UserDefaults& userDefaults_;
    const std::string key_;
    std::optional<bool> firstLaunch_;
};

}  // namespace velmar
