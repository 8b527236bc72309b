#pragma once

#include <optional>
#include <string>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"

namespace hotkey {

// The text of a combination's modifiers, in the platform's order and symbols: "⌃" Control,
// "⌥" Option, "⇧" Shift, "⌘" Command; Command and Shift give "⇧⌘". Bits other than the four
// modifiers are not shown. A combination without modifiers (a function key alone) gives the empty
// text, never nothing, so that a shortcut shows as "<modifiers> <key>" whatever its modifiers.
class ModifierFlagsStringMapper {
public:
    ModifierFlagsStringMapper() = default;

    std::optional<std::string> map(const HotkeyModel& hotkeyModel) const;
};

}  // namespace hotkey
