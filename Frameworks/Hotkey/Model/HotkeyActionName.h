#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace hotkey {

// What a stored hotkey does, by the name under which the program registers the factory of its
// action. Stored as the raw value. In declaration order: the switcher panel, the cycle, the
// one-shortcut recorder.
enum class HotkeyActionName { switcherPanel, switcherCycle, oneShortcutRecorder };

inline constexpr std::array<HotkeyActionName, 3> allHotkeyActionNames{
    HotkeyActionName::switcherPanel, HotkeyActionName::switcherCycle, HotkeyActionName::oneShortcutRecorder};

// "switcherPanel", "switcherCycle", "oneShortcutRecorder".
std::string_view rawValue(HotkeyActionName name);
std::optional<HotkeyActionName> hotkeyActionNameFromRawValue(std::string_view rawValue);

}  // namespace hotkey
