#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hotkey {

// The kinds of switcher view a hotkey's parameters speak of, in declaration order: the root list
// of a panel, a list of search results, the root list of a cycle, a drilled-down list. Keys of the
// parameter dictionaries by raw value.
enum class SwitcherViewTypeName { panel, search, cycle, drillDown };

inline constexpr std::array<SwitcherViewTypeName, 4> allSwitcherViewTypeNames{
    SwitcherViewTypeName::panel, SwitcherViewTypeName::search, SwitcherViewTypeName::cycle,
    SwitcherViewTypeName::drillDown};

// "panel", "search", "cycle", "drillDown".
std::string_view rawValue(SwitcherViewTypeName name);
std::optional<SwitcherViewTypeName> switcherViewTypeNameFromRawValue(std::string_view rawValue);

}  // namespace hotkey
