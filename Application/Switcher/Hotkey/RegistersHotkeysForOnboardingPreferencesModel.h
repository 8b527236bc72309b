#pragma once

#include <memory>

#include "Frameworks/Hotkey/Store/DispatchesHotkeyEnabledSnapshotEvents.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/RegisterHotkeysFromStore.h"
#include "Frameworks/Hotkey/Store/SetsHotkeyDefaultsRegistered.h"

namespace velmar {

// Writes the program's one default binding into the hotkey store: "nextCycle", Command and Tab,
// with the reverse child Command, Shift and Tab, listing windows with the preview in the cycle and
// drill-down views; then marks the defaults registered, binds every stored hotkey and, when that
// bound them all, sends the snapshot of enabled hotkeys.
class RegistersHotkeysForOnboardingPreferencesModel {
public:
    RegistersHotkeysForOnboardingPreferencesModel(
        std::shared_ptr<hotkey::HotkeyStore> hotkeyStore,
        std::shared_ptr<hotkey::SetsHotkeyDefaultsRegistered> setsHotkeyDefaultsRegistered,
        std::shared_ptr<hotkey::RegisterHotkeysFromStore> registerHotkeysFromStore,
        std::shared_ptr<hotkey::DispatchesHotkeyEnabledSnapshotEvents> dispatchesHotkeyEnabledSnapshotEvents)
        : hotkeyStore(std::move(hotkeyStore)),
          setsHotkeyDefaultsRegistered(std::move(setsHotkeyDefaultsRegistered)),
          registerHotkeysFromStore(std::move(registerHotkeysFromStore)),
          dispatchesHotkeyEnabledSnapshotEvents(std::move(dispatchesHotkeyEnabledSnapshotEvents)) {}

    // Whether every stored hotkey that is on was bound.
    bool registerDefaultHotkeys();

    std::shared_ptr<hotkey::HotkeyStore> hotkeyStore;
    std::shared_ptr<hotkey::SetsHotkeyDefaultsRegistered> setsHotkeyDefaultsRegistered;
    std::shared_ptr<hotkey::RegisterHotkeysFromStore> registerHotkeysFromStore;
    std::shared_ptr<hotkey::DispatchesHotkeyEnabledSnapshotEvents> dispatchesHotkeyEnabledSnapshotEvents;
};

}  // namespace velmar
