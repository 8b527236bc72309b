/*
 * Records each model it is handed, then acts by the behaviour fixed at construction; a mutex
 * guards both lists, and readers get copies of them.
 */
#include "Frameworks/Hotkey/Testing/RecordingHotkeyActionFactory.h"

namespace hotkey {

std::shared_ptr<HotkeyAction> RecordingHotkeyActionFactory::createAction(
    const ActionHotkeyModel& hotkeyModel) {
    // The model arrives by reference, so a copy of its parts is kept instead. It is recorded
    // before the switch, so refused requests show up in models() but not in actions().
    auto copy = ActionHotkeyModel::make(hotkeyModel.hotkeyName(), hotkeyModel.childHotkeyName(),
                                        hotkeyModel.hotkeyModel(), hotkeyModel.actionName(),
                                        hotkeyModel.actionParams());
    std::lock_guard lock(mutex_);
    models_.push_back(std::move(copy));
    switch (behaviour_) {
        case Behaviour::throwError:
            throw Error::refused;
        case Behaviour::makeNothing:
            return nullptr;
        case Behaviour::makeAction:
            break;
    }
    auto action = std::make_shared<RecordingHotkeyAction>();
    actions_.push_back(action);
    return action;
}

std::vector<std::shared_ptr<const ActionHotkeyModel>> RecordingHotkeyActionFactory::models() const {
    std::lock_guard lock(mutex_);
    return models_;
}

std::vector<std::shared_ptr<RecordingHotkeyAction>> RecordingHotkeyActionFactory::actions() const {
    std::lock_guard lock(mutex_);
    return actions_;
}

std::shared_ptr<RecordingHotkeyAction> RecordingHotkeyActionFactory::lastAction() const {
    std::lock_guard lock(mutex_);
    return actions_.empty() ? nullptr : actions_.back();
}

std::size_t RecordingHotkeyActionFactory::pressCount() const {
    std::lock_guard lock(mutex_);
    std::size_t count = 0;
    for (const auto& action : actions_) {
        // Takes each action's own mutex while holding this one; actions do not call back into the
        // factory, so the order cannot reverse.
        count += action->count();
    }
    return count;
}

}  // namespace hotkey
