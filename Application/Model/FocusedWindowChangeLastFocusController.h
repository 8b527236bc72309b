/*
 * Ties one application's focused-window observer to the shared store that keeps the order of use.
 * A factory holds the shared parts and makes a controller for each pid, with an observer created
 * for that pid. The caller then starts the controller and keeps it for as long as focus should be
 * recorded.
 */
#pragma once

#include <memory>

#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Model/WindowFilter.h"
#include "Application/Observer/FocusedWindowObserver.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// Records each newly focused (accepted) window of one application as the most recent one; the
// application's place in the order stays. Releasing the controller ends its subscription.
class FocusedWindowChangeLastFocusController {
public:
    // Controllers from one factory share its store and filter. The virtual create() lets another
    // factory stand in.
    class Factory {
    public:
        Factory(std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore,
                std::shared_ptr<WindowFilter> windowFilter,
                std::shared_ptr<FocusedWindowObserver::Factory> focusedWindowObserverFactory)
            : lastFocusWindowDataStore_(std::move(lastFocusWindowDataStore)),
              windowFilter_(std::move(windowFilter)),
              focusedWindowObserverFactory_(std::move(focusedWindowObserverFactory)) {}
        virtual ~Factory() = default;

        // Returns a controller that is not started yet; the caller must call start().
        virtual std::shared_ptr<FocusedWindowChangeLastFocusController> create(Pid pid);

    private:
        const std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore_;
        const std::shared_ptr<WindowFilter> windowFilter_;
        const std::shared_ptr<FocusedWindowObserver::Factory> focusedWindowObserverFactory_;
    };

    // Only stores its parts. Subscribing is left to start(), so building a controller has no
    // effect on the order.
    FocusedWindowChangeLastFocusController(std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore,
                                           Pid pid,
                                           std::shared_ptr<WindowFilter> windowFilter,
                                           std::shared_ptr<FocusedWindowObserver> focusedWindowObserver)
        : lastFocusWindowDataStore_(std::move(lastFocusWindowDataStore)),
          pid_(pid),
          windowFilter_(std::move(windowFilter)),
          focusedWindowObserver_(std::move(focusedWindowObserver)) {}

    // Subscribes once; a second call replaces the first subscription.
    void start();

    // The reference is to the controller's own member, so copy the pointer if it must outlive the
    // controller.
    const std::shared_ptr<FocusedWindowObserver>& focusedWindowObserver() const {
        return focusedWindowObserver_;
    }

private:
    const std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore_;
    // Sent with every focused window, so the store can also reorder that process's own window
    // list.
    const Pid pid_;
    const std::shared_ptr<WindowFilter> windowFilter_;
    const std::shared_ptr<FocusedWindowObserver> focusedWindowObserver_;
    // Declared last and so destroyed first: the subscription ends before the controller lets go of
    // the observer and the store.
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
