#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"
#include "Platform/Foundation/Value.h"

namespace hotkey {

// A child of a stored hotkey: a second combination for its parent's action (the reverse cycle).
struct StoredChildHotkey {
    std::string childHotkeyName;
    HotkeyModel hotkeyModel;
    bool enabled = true;
    // Set once the user has recorded or cleared this combination; defaults then leave it alone.
    bool userModified = false;

    bool operator==(const StoredChildHotkey&) const = default;
};

// One stored hotkey: its name, combination, whether it is on, its action and action parameters,
// and its children.
struct StoredHotkey {
    std::string hotkeyName;
    HotkeyModel hotkeyModel;
    std::string actionName;
    platform::Value::Dictionary actionParams;
    bool enabled = true;
    // Set once the user has recorded or cleared this combination; defaults then leave it alone.
    bool userModified = false;
    std::vector<StoredChildHotkey> childHotkeys;

    const StoredChildHotkey* childHotkey(std::string_view childHotkeyName) const {
        for (const auto& child : childHotkeys) {
            if (child.childHotkeyName == childHotkeyName) {
                return &child;
            }
        }
        return nullptr;
    }
    StoredChildHotkey* childHotkey(std::string_view childHotkeyName) {
        for (auto& child : childHotkeys) {
            if (child.childHotkeyName == childHotkeyName) {
                return &child;
            }
        }
        return nullptr;
    }

    bool operator==(const StoredHotkey&) const = default;
};

}  // namespace hotkey
