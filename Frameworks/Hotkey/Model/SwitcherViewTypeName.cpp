/*
 * Maps each switcher view type to the text used as its key in the parameter dictionaries and back;
 * the reverse lookup compares exactly, case included, against rawValue of each known type and
 * gives nothing otherwise.
 */
#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"

namespace hotkey {

std::string_view rawValue(SwitcherViewTypeName name) {
    switch (name) {
        case SwitcherViewTypeName::panel:
            return "panel";
        case SwitcherViewTypeName::search:
            return "search";
        case SwitcherViewTypeName::cycle:
            return "cycle";
        case SwitcherViewTypeName::drillDown:
            return "drillDown";
    }
    return {};
}

std::optional<SwitcherViewTypeName> switcherViewTypeNameFromRawValue(std::string_view value) {
    for (SwitcherViewTypeName name : allSwitcherViewTypeNames) {
        if (rawValue(name) == value) {
            return name;
        }
    }
    return std::nullopt;
}

}  // namespace hotkey
