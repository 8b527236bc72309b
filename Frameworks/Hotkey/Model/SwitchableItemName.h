#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hotkey {

// The kinds of item a switcher hotkey can list, as they appear in its "enabledItems" parameter, in
// declaration order: windows, tabs, applications.
enum class SwitchableItemName { window, tab, application };

inline constexpr std::array<SwitchableItemName, 3> allSwitchableItemNames{
    SwitchableItemName::window, SwitchableItemName::tab, SwitchableItemName::application};

// "window", "tab", "application".
std::string_view rawValue(SwitchableItemName name);
std::optional<SwitchableItemName> switchableItemNameFromRawValue(std::string_view rawValue);

}  // namespace hotkey
