/*
 * Turns the focused-window elements of one application into window numbers and passes them to the
 * store on the main scheduler. The factory builds a controller for a pid, and nothing is recorded
 * until start() is called.
 */
#include "Application/Model/FocusedWindowChangeLastFocusController.h"

#include "Application/Util/PlatformWrappers.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

std::shared_ptr<FocusedWindowChangeLastFocusController>
FocusedWindowChangeLastFocusController::Factory::create(Pid pid) {
    return std::make_shared<FocusedWindowChangeLastFocusController>(
        lastFocusWindowDataStore_, pid, windowFilter_, focusedWindowObserverFactory_->create(pid));
}

void FocusedWindowChangeLastFocusController::start() {
    // Assigning a fresh bag drops the old subscription before the new one is made, so no focus is
    // recorded twice.
    disposeBag_ = rx::DisposeBag();
    // The handler needs only the store and the pid, so it keeps no reference to the controller.
    std::weak_ptr<LastFocusWindowDataStore> weakStore = lastFocusWindowDataStore_;
    const Pid pid = pid_;
    focusedWindowObserver_->observe()
        .map([](const platform::ax::Element& element) { return windowNumber(element); })
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weakStore, pid](const WindowID& windowID) {
            // A delivery that arrives after the store is gone does nothing.
            if (auto store = weakStore.lock()) {
                store->windowFocused(windowID, pid);
            }
        })
        .disposed(disposeBag_);
}

}  // namespace velmar
