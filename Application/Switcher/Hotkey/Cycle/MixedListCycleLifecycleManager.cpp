/*
 * Runs one cycle from its start to the switch: presses become up and down moves sent to the view
 * model, and the stop asks it to switch to the selected item, removes the release listener and
 * clears the shared active flag.
 */
#include "Application/Switcher/Hotkey/Cycle/MixedListCycleLifecycleManager.h"

namespace velmar {

MixedListCycleLifecycleManager::MixedListCycleLifecycleManager(
    HotkeyConfigurator hotkeyConfigurator,
    std::shared_ptr<HotkeyReleaseListener> hotkeyReleaseListener,
    std::shared_ptr<CycleActiveTracker> cycleActiveTracker,
    std::shared_ptr<MixedListViewModel> mixedListViewModel)
    : hotkeyConfigurator_(std::move(hotkeyConfigurator)),
      hotkeyReleaseListener_(std::move(hotkeyReleaseListener)),
      cycleActiveTracker_(std::move(cycleActiveTracker)),
      mixedListViewModel_(std::move(mixedListViewModel)) {}

void MixedListCycleLifecycleManager::startCycle() {
    cycleActiveTracker_->cycleActive = true;
    hotkeyReleaseListener_->start();
}

void MixedListCycleLifecycleManager::cyclePrevious() {
    mixedListViewModel_->send(MixedListViewModel::Direction::up());
}

void MixedListCycleLifecycleManager::cycleNext() {
    mixedListViewModel_->send(MixedListViewModel::Direction::down());
}

void MixedListCycleLifecycleManager::stopCycle() {
    // The exchange lets just the first caller through. On a quick tap that call comes from inside
    // startCycle(), through the listener's start().
    if (stopped_.exchange(true)) {
        return;
    }
    mixedListViewModel_->switchToSelected(OpenItemAnalyticsEvent::Control::keyboardRelease);
    hotkeyReleaseListener_->stop();
    cycleActiveTracker_->cycleActive = false;
}

}  // namespace velmar
