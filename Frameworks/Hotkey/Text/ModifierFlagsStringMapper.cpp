/*
 * Gets the modifiers' text by handing the combination's flags to the platform's key naming.
 */
#include "Frameworks/Hotkey/Text/ModifierFlagsStringMapper.h"

#include "Platform/Events/KeyNames.h"

namespace hotkey {

std::optional<std::string> ModifierFlagsStringMapper::map(const HotkeyModel& hotkeyModel) const {
    return platform::events::modifiersText(hotkeyModel.modifierFlags());
}

}  // namespace hotkey
