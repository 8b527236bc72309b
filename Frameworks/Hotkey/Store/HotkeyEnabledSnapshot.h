#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hotkey {

// Which stored hotkeys, and which of their children, are on at one moment, in store order.
struct HotkeyEnabledSnapshot {
    struct Entry {
        std::string hotkeyName;
        std::optional<std::string> childHotkeyName;
        bool enabled = false;

        bool operator==(const Entry&) const = default;
    };

    std::vector<Entry> entries;

    bool operator==(const HotkeyEnabledSnapshot&) const = default;
};

}  // namespace hotkey
