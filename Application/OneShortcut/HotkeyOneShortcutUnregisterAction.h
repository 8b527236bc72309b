/*
 * Undoes the binding of an entry in the hotkey registry.
 */
#pragma once

#include <memory>

#include "Application/OneShortcut/OneShortcutUnregisterAction.h"
#include "Frameworks/Hotkey/Registry/RegistersHotkeyActions.h"

namespace velmar {

class HotkeyOneShortcutUnregisterAction final : public OneShortcutUnregisterAction {
public:
    explicit HotkeyOneShortcutUnregisterAction(
        std::shared_ptr<hotkey::RegistersHotkeyActions> registersHotkeyActions)
        : registersHotkeyActions(std::move(registersHotkeyActions)) {}

    // Passes on the combination alone. The entry's window plays no part, so an outdated entry
    // whose combination now belongs to another window would unbind that window's shortcut.
    void unregister(const OneShortcutEntry& entry) override {
        registersHotkeyActions->unregister(entry.hotkeyModel);
    }

    const std::shared_ptr<hotkey::RegistersHotkeyActions> registersHotkeyActions;
};

}  // namespace velmar
