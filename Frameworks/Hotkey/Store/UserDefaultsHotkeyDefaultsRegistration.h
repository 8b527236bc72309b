#pragma once

#include "Frameworks/Hotkey/Store/SetsHotkeyDefaultsRegistered.h"
#include "Frameworks/Hotkey/Store/ShouldRegisterHotkeyDefaultsPredicate.h"
#include "Platform/Foundation/UserDefaults.h"

namespace hotkey {

// Keeps "the defaults were registered" as the Boolean "hotkey.defaultsRegistered" in the user
// defaults. Once set it stays set.
class UserDefaultsHotkeyDefaultsRegistration final : public SetsHotkeyDefaultsRegistered,
                                                     public ShouldRegisterHotkeyDefaultsPredicate {
public:
    static constexpr const char* registeredKey = "hotkey.defaultsRegistered";

    explicit UserDefaultsHotkeyDefaultsRegistration(
        platform::UserDefaults& userDefaults = platform::UserDefaults::standard())
        : userDefaults_(userDefaults) {}

    void setHotkeyDefaultsRegistered() override { userDefaults_.set(registeredKey, true); }
    bool shouldRegisterHotkeyDefaults() const override { return !userDefaults_.boolForKey(registeredKey); }

private:
    platform::UserDefaults& userDefaults_;
};

}  // namespace hotkey
