#pragma once

#include <optional>
#include <string>

namespace hotkey {

// Which stored hotkey a recorder view shows and records: a hotkey by name, or one of its children.
struct HotkeyBinding {
    std::string hotkeyName;
    std::optional<std::string> childHotkeyName;
    // The hotkey is a child of another (the reverse of a cycle, say); for the view's own label only.
    bool isChildHotkey = false;
    // The view offers no way to clear the hotkey (Backspace during a recording still does).
    bool hidesClearButton = false;

    bool operator==(const HotkeyBinding&) const = default;
};

}  // namespace hotkey
