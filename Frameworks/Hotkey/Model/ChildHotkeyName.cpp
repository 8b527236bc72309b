/*
 * Converts a child hotkey name to its text and back, comparing against rawValue() so that the
 * spelling stands in one place; unknown text gives nullopt.
 */
#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"

namespace hotkey {

std::string_view rawValue(ChildHotkeyName name) {
    switch (name) {
        case ChildHotkeyName::previousCycle:
            return "previousCycle";
    }
    return {};
}

std::optional<ChildHotkeyName> childHotkeyNameFromRawValue(std::string_view value) {
    if (value == rawValue(ChildHotkeyName::previousCycle)) {
        return ChildHotkeyName::previousCycle;
    }
    return std::nullopt;
}

}  // namespace hotkey
