#pragma once

#include "Application/Model/Window.h"
#include "Frameworks/Hotkey/Model/HotkeyModel.h"

namespace velmar {

// One key combination bound to one window: while the entry exists, pressing the combination
// anywhere raises the window. The window is kept as it was when the combination was recorded.
struct OneShortcutEntry {
    hotkey::HotkeyModel hotkeyModel;
    Window window;
};

}  // namespace velmar
