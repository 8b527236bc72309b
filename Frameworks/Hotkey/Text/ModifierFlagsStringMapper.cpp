#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"

namespace hotkey {

std::optional<std::string> ModifierFlagsStringMapper::map(const HotkeyModel& hotkeyModel) const {
    const EventFlags flags = hotkeyModel.modifierFlags();
    std::string text;
    if (flags & platform::events::maskControl) {
        text += "⌃";
    }
    if (flags & platform::events::maskAlternate) {
        text += "⌥";
    }
    if (flags & platform::events::maskShift) {
        text += "⇧";
    }
    if (flags & platform::events::maskCommand) {
        text += "⌘";
    }
    return text;
}

}  // namespace hotkey
