/*
 * Makes a stored entry live: the factory builds an action for the entry's window, and the hotkey
 * registry binds that action to the entry's combination. The class keeps no record of what it
 * bound.
 */
#pragma once

#include <memory>

#include "Application/OneShortcut/OneShortcutHotkeyActionFactory.h"
#include "Application/OneShortcut/OneShortcutRegisterAction.h"
#include "Frameworks/Hotkey/Registry/RegistersHotkeyActions.h"

namespace velmar {

class HotkeyOneShortcutRegisterAction final : public OneShortcutRegisterAction {
public:
    HotkeyOneShortcutRegisterAction(
        std::shared_ptr<hotkey::RegistersHotkeyActions> registersHotkeyActions,
        std::shared_ptr<OneShortcutHotkeyActionFactory> oneShortcutHotkeyActionFactory)
        : registersHotkeyActions(std::move(registersHotkeyActions)),
          oneShortcutHotkeyActionFactory(std::move(oneShortcutHotkeyActionFactory)) {}

    // The action gets the window as it was recorded, so an entry changed later has to be
    // registered again to take effect.
    void registerEntry(const OneShortcutEntry& entry) override {
        registersHotkeyActions->registerAction(oneShortcutHotkeyActionFactory->makeAction(entry.window),
                                               entry.hotkeyModel);
    }

    const std::shared_ptr<hotkey::RegistersHotkeyActions> registersHotkeyActions;
    const std::shared_ptr<OneShortcutHotkeyActionFactory> oneShortcutHotkeyActionFactory;
};

}  // namespace velmar
