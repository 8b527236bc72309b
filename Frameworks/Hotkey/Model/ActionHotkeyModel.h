#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Frameworks/Hotkey/Model/HotkeyModel.h"
#include "Platform/Foundation/Value.h"

namespace hotkey {

// A stored hotkey as its action factory sees it: which hotkey (its name, and the child's name for
// a child hotkey), its key combination, its action name and the action parameters it was stored
// with. A child hotkey carries its parent's action name and parameters.
//
// When the parameters are those of a switcher hotkey the model is a `SwitcherActionHotkeyModel`
// (`make` decides); a factory that needs one tells them apart with `asSwitcherActionHotkeyModel()`.
class ActionHotkeyModel {
public:
    ActionHotkeyModel(std::string hotkeyName,
                      std::optional<std::string> childHotkeyName,
                      HotkeyModel hotkeyModel,
                      std::string actionName,
                      platform::Value::Dictionary actionParams);
    virtual ~ActionHotkeyModel();

    // The model for a stored hotkey: a SwitcherActionHotkeyModel when the parameters read as a
    // switcher hotkey's, otherwise a plain ActionHotkeyModel.
    static std::shared_ptr<const ActionHotkeyModel> make(std::string hotkeyName,
                                                         std::optional<std::string> childHotkeyName,
                                                         HotkeyModel hotkeyModel,
                                                         std::string actionName,
                                                         platform::Value::Dictionary actionParams);

    const std::string& hotkeyName() const { return hotkeyName_; }
    const std::optional<std::string>& childHotkeyName() const { return childHotkeyName_; }
    const HotkeyModel& hotkeyModel() const { return hotkeyModel_; }
    const std::string& actionName() const { return actionName_; }
    const platform::Value::Dictionary& actionParams() const { return actionParams_; }

    // This model as a switcher hotkey's, or null.
    virtual const class SwitcherActionHotkeyModel* asSwitcherActionHotkeyModel() const { return nullptr; }

private:
    std::string hotkeyName_;
    std::optional<std::string> childHotkeyName_;
    HotkeyModel hotkeyModel_;
    std::string actionName_;
    platform::Value::Dictionary actionParams_;
};

}  // namespace hotkey
