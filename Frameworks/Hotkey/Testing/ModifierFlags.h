#pragma once

#include "Frameworks/Hotkey/Model/HotkeyModel.h"
#include "Platform/Events/Event.h"

// The modifier flags the hotkey tests press, by short names shared by every test.
namespace hotkey::testing {

inline constexpr EventFlags kCommand = platform::events::maskCommand;
inline constexpr EventFlags kShift = platform::events::maskShift;
inline constexpr EventFlags kOption = platform::events::maskAlternate;
inline constexpr EventFlags kControl = platform::events::maskControl;
inline constexpr EventFlags kCommandShift = kCommand | kShift;
inline constexpr EventFlags kCommandOption = kCommand | kOption;

}  // namespace hotkey::testing
