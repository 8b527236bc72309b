/*
 * Prepares the switcher's hotkeys in one deferred step: action factories go into the registry,
 * defaults are written if the store still needs creating, the stored hotkeys are bound, and a
 * snapshot goes out. The factories have to come first, because both the default registration and
 * the later binding turn stored action names into actions. Binding failures are gathered, logged
 * one by one and then folded into a single error.
 */
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"

#include <string>

#include "Application/Switcher/Hotkey/Cycle/SwitcherCycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"
#include "Support/Rx/Error.h"

namespace velmar {

rx::Completable HotkeyConfigurator::configure() const {
    // The closure owns a copy, so a subscription made after this configurator is gone still has
    // its collaborators.
    HotkeyConfigurator configurator = *this;
    return rx::Completable::create([configurator](const rx::CompletableObserver& observer) {
        using hotkey::HotkeyActionName;
        const std::string cycle(hotkey::rawValue(HotkeyActionName::switcherCycle));
        auto& registry = *configurator.storedHotkeyRegistry;
        registry.registerActionFactory(configurator.switcherPanelHotkeyActionFactory,
                                       hotkey::rawValue(HotkeyActionName::switcherPanel));
        registry.registerActionFactory(configurator.switcherCycleHotkeyActionFactory, cycle);
        // Same action name as the forward factory, told apart by the child name: a child
        // `previousCycle` hotkey of a cycle hotkey gets the reverse factory.
        registry.registerActionFactory(configurator.reverseSwitcherCycleHotkeyActionFactory, cycle,
                                       hotkey::rawValue(hotkey::ChildHotkeyName::previousCycle));
        if (configurator.oneShortcutRecorderHotkeyActionFactory) {
            registry.registerActionFactory(configurator.oneShortcutRecorderHotkeyActionFactory,
                                           hotkey::rawValue(HotkeyActionName::oneShortcutRecorder));
        }
        // The returned flag is not needed here, since binding runs again below and its failures
        // are read there.
        if (configurator.hotkeyStoreV2NeedsCreating->needsCreating()) {
            configurator.registersHotkeysForOnboardingPreferencesModel->registerDefaultHotkeys();
        }
        configurator.setsHotkeyDefaultsRegistered->setHotkeyDefaultsRegistered();
        configurator.registerHotkeysFromStore->registerStoredHotkeys();
        const auto failures = configurator.registerHotkeysFromStore->bindingFailures();
        for (const auto& failure : failures) {
            configurator.log->error(
                [&] {
                    return "Registering a stored hotkey failed. hotkeyName=" + failure.hotkeyName +
                           " reason=" + failure.reason;
                },
                "configure()");
        }
        configurator.dispatchesHotkeyEnabledSnapshotEvents->dispatchHotkeyEnabledSnapshotEvents();
        if (failures.empty()) {
            observer.onCompleted();
        } else {
            observer.onError(rx::makeError(Error::registeringStoredHotkeysFailed));
        }
        // Every step has already run by now, so there is nothing left to cancel.
        return rx::Disposables::create();
    });
}

}  // namespace velmar
