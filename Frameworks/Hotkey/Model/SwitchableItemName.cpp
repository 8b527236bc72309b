/*
 * Maps each switchable item to its parameter text and back, with the reverse lookup trying every
 * known item through rawValue, so both directions share one table and unknown text gives nothing.
 */
#include "Frameworks/Hotkey/Model/SwitchableItemName.h"

namespace hotkey {

std::string_view rawValue(SwitchableItemName name) {
    switch (name) {
        case SwitchableItemName::window:
            return "window";
        case SwitchableItemName::tab:
            return "tab";
        case SwitchableItemName::application:
            return "application";
    }
    return {};
}

std::optional<SwitchableItemName> switchableItemNameFromRawValue(std::string_view value) {
    for (SwitchableItemName name : allSwitchableItemNames) {
        if (rawValue(name) == value) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace hotkey
