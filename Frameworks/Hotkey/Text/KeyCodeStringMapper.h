#pragma once

#include <optional>
#include <string>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"

namespace hotkey {

// The text of a combination's key, as a shortcut shows it: the key's character for keys that type
// one (letters in capitals: "A", "7", "-", "/"), and a name or the platform's symbol for the others:
// "Tab", "Space", "↩" Return, "⌤" Enter, "⎋" Escape, "⌫" Delete, "⌦" forward Delete, "↖" Home,
// "↘" End, "⇞" Page Up, "⇟" Page Down, "Help", "←" "→" "↓" "↑", "F1" to "F20". A session that
// names keys as a PC keyboard does (X11) shows names instead of the symbols: "Enter",
// "Keypad Enter", "Esc", "Backspace", "Delete", "Home", "End", "Page Up", "Page Down", "Left",
// "Right", "Down", "Up". Nothing for a key it does not know, a modifier key among them.
class KeyCodeStringMapper {
public:
    KeyCodeStringMapper() = default;

    std::optional<std::string> map(const HotkeyModel& hotkeyModel) const;
};

}  // namespace hotkey
