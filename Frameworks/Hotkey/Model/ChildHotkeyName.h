#pragma once

#include <optional>
#include <string_view>

namespace hotkey {

// The child hotkeys a stored hotkey can carry. A child is a second combination of its parent's
// action, with the parent's action parameters: the cycle hotkey's child cycles the other way.
enum class ChildHotkeyName { previousCycle };

// "previousCycle".
std::string_view rawValue(ChildHotkeyName name);
std::optional<ChildHotkeyName> childHotkeyNameFromRawValue(std::string_view rawValue);

}  // namespace hotkey
