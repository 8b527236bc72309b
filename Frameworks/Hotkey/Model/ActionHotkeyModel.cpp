/*
 * Builds the read-only model of a stored hotkey and picks its concrete class from the action
 * parameters alone. make() lets the switcher class try to parse them: success gives the switcher
 * model, failure the plain one. The action name plays no part in that choice.
 */
#include "Frameworks/Hotkey/Model/ActionHotkeyModel.h"

#include <utility>

#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"

namespace hotkey {

// The flags are stored uncut, so a Caps Lock bit, for example, survives in hotkeyModel(); compare
// combinations with sameCombination(), not with ==.
ActionHotkeyModel::ActionHotkeyModel(std::string hotkeyName,
                                     std::optional<std::string> childHotkeyName,
                                     HotkeyModel hotkeyModel,
                                     std::string actionName,
                                     platform::Value::Dictionary actionParams)
    : hotkeyName_(std::move(hotkeyName)),
      childHotkeyName_(std::move(childHotkeyName)),
      hotkeyModel_(hotkeyModel),
      actionName_(std::move(actionName)),
      actionParams_(std::move(actionParams)) {}

ActionHotkeyModel::~ActionHotkeyModel() = default;

std::shared_ptr<const ActionHotkeyModel> ActionHotkeyModel::make(std::string hotkeyName,
                                                                 std::optional<std::string> childHotkeyName,
                                                                 HotkeyModel hotkeyModel,
                                                                 std::string actionName,
                                                                 platform::Value::Dictionary actionParams) {
    // Parsing has to come first, because both returns move actionParams away. The switcher model
    // receives the whole dictionary next to the parsed parts.
    if (auto switcher = SwitcherActionHotkeyModel::parse(actionParams)) {
        return std::make_shared<const SwitcherActionHotkeyModel>(
            std::move(hotkeyName), std::move(childHotkeyName), hotkeyModel, std::move(actionName),
            std::move(actionParams), std::move(switcher->enabledItems), std::move(switcher->filters),
            std::move(switcher->previewViewEnabled));
    }
    return std::make_shared<const ActionHotkeyModel>(std::move(hotkeyName), std::move(childHotkeyName),
                                                     hotkeyModel, std::move(actionName),
                                                     std::move(actionParams));
}

}  // namespace hotkey
