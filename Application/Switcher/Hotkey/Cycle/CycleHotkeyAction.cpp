/*
 * Handles a press of a cycle hotkey by either moving the highlight of the running cycle or opening
 * a new switcher. The shared tracker decides which, and the shared wrapper leads to the running
 * cycle's manager.
 */
#include "Application/Switcher/Hotkey/Cycle/CycleHotkeyAction.h"

#include "Application/Switcher/Hotkey/RunOnMainThread.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyAction.h"

namespace velmar {

bool CycleHotkeyAction::performAction(hotkey::EventFlags flags, std::int64_t keycode) {
    log->debug([] { return "async time: " + timestampText(); }, "performAction(forHotkeyWithFlags:keycode:)");
    // Capturing by reference is sound only because this call returns after the block has run.
    runOnMainThread([&] {
        if (cycleActiveTracker->cycleActive) {
            auto manager = cycleLifecycleManagerOptionalWrapper->cycleLifecycleManager.load().lock();
            // A cycle marked active whose manager is already gone drops the press instead of
            // opening a second switcher.
            if (!manager) {
                return;
            }
            if (direction == CycleDirection::next) {
                manager->cycleNext();
            } else {
                manager->cyclePrevious();
            }
            return;
        }
        showWindowSwitcherAction->performAction(
            flags, keycode, initialAction(direction), SwitcherType::cycle(direction), drillDownTypes, drillDownFilters,
            rootTypes, rootFilters, drillDownTypes, drillDownFilters, previewViewEnabledConfiguration,
            std::make_shared<StaticGetsInitialViewType>(hotkey::SwitcherViewTypeName::cycle));
    });
    return true;
}

}  // namespace velmar
