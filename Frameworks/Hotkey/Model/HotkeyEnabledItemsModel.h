#pragma once

namespace hotkey {

// Which kinds of item one switcher view of a hotkey lists.
struct HotkeyEnabledItemsModel {
    bool windowsEnabled = false;
    bool tabsEnabled = false;
    bool applicationsEnabled = false;

    bool operator==(const HotkeyEnabledItemsModel&) const = default;
};

}  // namespace hotkey
