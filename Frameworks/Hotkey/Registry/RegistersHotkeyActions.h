#pragma once

#include <memory>

#include "Frameworks/Hotkey/Model/HotkeyAction.h"
#include "Frameworks/Hotkey/Model/HotkeyModel.h"

namespace hotkey {

// Binds an action to one key combination directly, outside the store (the per-window shortcuts).
// Both operations take effect at once, from any thread.
class RegistersHotkeyActions {
public:
    virtual ~RegistersHotkeyActions() = default;

    // `register(action:forHotkeyModel:)`; "register" is a reserved word here.
    virtual void registerAction(std::shared_ptr<HotkeyAction> action, HotkeyModel hotkeyModel) = 0;
    virtual void unregister(HotkeyModel hotkeyModel) = 0;
};

}  // namespace hotkey
