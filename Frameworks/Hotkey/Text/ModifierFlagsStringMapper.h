#pragma once

#include <optional>
#include <string>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"

namespace hotkey {

// The text of a combination's modifiers as the session names them (platform::events::KeyNames):
// on the headless desktop the platform's symbols in its order, "⌃" Control, "⌥" Option, "⇧" Shift,
// "⌘" Command, so that Command and Shift give "⇧⌘"; on an X11 session the keys' names joined by
// "+", "Shift+Super". Bits other than the four modifiers are not shown. A combination without
// modifiers (a function key alone) gives the empty text, never nothing, so that a shortcut always
// shows; joinedHotkeyText puts the key's text after it.
class ModifierFlagsStringMapper {
public:
    ModifierFlagsStringMapper() = default;

    std::optional<std::string> map(const HotkeyModel& hotkeyModel) const;
};

}  // namespace hotkey
