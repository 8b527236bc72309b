#pragma once

#include <memory>

#include "Frameworks/Hotkey/Model/ActionHotkeyModel.h"
#include "Frameworks/Hotkey/Model/HotkeyAction.h"

namespace hotkey {

// Makes the action of a stored hotkey when the framework binds it.
//
// A factory that cannot make an action for the model throws (its own error case, as an enum
// value). The framework then logs the failure and leaves that hotkey unbound; the other hotkeys
// are bound as usual. Returning null is treated the same way.
class HotkeyActionFactory {
public:
    virtual ~HotkeyActionFactory() = default;

    virtual std::shared_ptr<HotkeyAction> createAction(const ActionHotkeyModel& hotkeyModel) = 0;
};

}  // namespace hotkey
