#pragma once

#include <atomic>
#include <memory>

#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManager.h"
#include "Application/Switcher/Hotkey/Cycle/HotkeyReleaseListener.h"
#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"

namespace velmar {

// The cycle driver of one switcher. Runs on the main thread.
//
// The cycle is marked active before the release listener starts, so that a cycle the listener ends
// at once (the modifiers were already up: a quick tap) ends inactive. It stops once: the switch is
// requested once however many stops reach it.
class MixedListCycleLifecycleManager final : public CycleLifecycleManager {
public:
    MixedListCycleLifecycleManager(HotkeyConfigurator hotkeyConfigurator,
                                   std::shared_ptr<HotkeyReleaseListener> hotkeyReleaseListener,
                                   std::shared_ptr<CycleActiveTracker> cycleActiveTracker,
                                   std::shared_ptr<MixedListViewModel> mixedListViewModel);

    void startCycle() override;
    // Moves the highlight up.
    void cyclePrevious() override;
    // Moves the highlight down.
    void cycleNext() override;
    // Switches to the highlighted item (once its list is there), stops the listener, clears the flag.
    void stopCycle() override;

    bool isStopped() const { return stopped_; }
    const std::shared_ptr<MixedListViewModel>& mixedListViewModel() const { return mixedListViewModel_; }
    const std::shared_ptr<HotkeyReleaseListener>& hotkeyReleaseListener() const { return hotkeyReleaseListener_; }

private:
    const HotkeyConfigurator hotkeyConfigurator_;
    const std::shared_ptr<HotkeyReleaseListener> hotkeyReleaseListener_;
    const std::shared_ptr<CycleActiveTracker> cycleActiveTracker_;
    const std::shared_ptr<MixedListViewModel> mixedListViewModel_;
    std::atomic<bool> stopped_{false};
};

}  // namespace velmar
