#pragma once

#include <memory>

#include "Application/Switcher/Hotkey/RegistersHotkeysForOnboardingPreferencesModel.h"
#include "Frameworks/Hotkey/Model/HotkeyActionFactory.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
#include "Frameworks/Hotkey/Store/DispatchesHotkeyEnabledSnapshotEvents.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreV2NeedsCreating.h"
#include "Frameworks/Hotkey/Store/RegisterHotkeysFromStore.h"
#include "Frameworks/Hotkey/Store/SetsHotkeyDefaultsRegistered.h"
#include "Frameworks/Hotkey/Store/ShouldRegisterHotkeyDefaultsPredicate.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Completable.h"

namespace velmar {

class SwitcherPanelHotkeyActionFactory;
class SwitcherCycleHotkeyActionFactory;

// Connects the switcher to the hotkey framework each time window tracking starts: registers the
// action factory of each kind of stored hotkey, binds the default hotkeys while the store has not
// been created yet, then binds every stored hotkey. A value holding references; copied freely.
struct HotkeyConfigurator {
    enum class Error {
        // Some stored hotkey that is on was left unbound (logged with its name); the others work.
        registeringStoredHotkeysFailed,
    };

    std::shared_ptr<hotkey::HotkeyStore> hotkeyStore;
    std::shared_ptr<hotkey::StoredHotkeyRegistry> storedHotkeyRegistry;
    std::shared_ptr<SwitcherPanelHotkeyActionFactory> switcherPanelHotkeyActionFactory;
    std::shared_ptr<SwitcherCycleHotkeyActionFactory> switcherCycleHotkeyActionFactory;
    std::shared_ptr<SwitcherCycleHotkeyActionFactory> reverseSwitcherCycleHotkeyActionFactory;
    // Registered when present (the one-shortcut recorder is composed elsewhere).
    std::shared_ptr<hotkey::HotkeyActionFactory> oneShortcutRecorderHotkeyActionFactory;
    std::shared_ptr<hotkey::RegisterHotkeysFromStore> registerHotkeysFromStore;
    std::shared_ptr<hotkey::DispatchesHotkeyEnabledSnapshotEvents> dispatchesHotkeyEnabledSnapshotEvents;
    std::shared_ptr<hotkey::ShouldRegisterHotkeyDefaultsPredicate> shouldRegisterHotkeyDefaultsPredicate;
    std::shared_ptr<hotkey::SetsHotkeyDefaultsRegistered> setsHotkeyDefaultsRegistered;
    std::shared_ptr<RegistersHotkeysForOnboardingPreferencesModel> registersHotkeysForOnboardingPreferencesModel;
    std::shared_ptr<hotkey::HotkeyStoreV2NeedsCreating> hotkeyStoreV2NeedsCreating;
    std::shared_ptr<logging::Logger> log;

    // Runs every step on the subscribing thread at each subscription. Completes when every stored
    // hotkey that is on was bound; otherwise logs each one left unbound at error level, still sends
    // the snapshot (the bound ones work), and fails with `Error::registeringStoredHotkeysFailed`.
    rx::Completable configure() const;
};

}  // namespace velmar
