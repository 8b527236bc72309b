/*
 * Converts action names to their text and back; the way back searches allHotkeyActionNames for an
 * exact match.
 */
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"

namespace hotkey {

std::string_view rawValue(HotkeyActionName name) {
    switch (name) {
        case HotkeyActionName::switcherPanel:
            return "switcherPanel";
        case HotkeyActionName::switcherCycle:
            return "switcherCycle";
        case HotkeyActionName::oneShortcutRecorder:
            return "oneShortcutRecorder";
    }
    return {};
}

std::optional<HotkeyActionName> hotkeyActionNameFromRawValue(std::string_view value) {
    // A new enumerator must join that array as well as the switch, or its text would not be read
    // back.
    for (HotkeyActionName name : allHotkeyActionNames) {
        if (rawValue(name) == value) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace hotkey
