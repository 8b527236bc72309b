#pragma once

#include <memory>

#include "Application/Model/Window.h"
#include "Frameworks/Hotkey/Model/HotkeyAction.h"

namespace velmar {

// Makes the action that a window's shortcut runs.
class OneShortcutHotkeyActionFactory {
public:
    virtual ~OneShortcutHotkeyActionFactory() = default;

    virtual std::shared_ptr<hotkey::HotkeyAction> makeAction(const Window& window) = 0;
};

}  // namespace velmar
