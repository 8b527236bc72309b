/*
 * Ties a window's destruction notification to the number it is tracked under. The factory first
 * makes a notification observer for the window's element, then wraps it with that number;
 * subscribers to the resulting stream receive both together.
 */
#pragma once

#include <memory>
#include <utility>

#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/RxAXObserver.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The destruction of one tracked window. Listens from its creation until it is released.
class WindowElementDestructionObserver {
public:
    using Destroyed = std::pair<platform::ax::Element, WindowID>;

    class Factory {
    public:
        Factory(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory)
            : accessibilityAPI_(std::move(accessibilityAPI)),
              rxAXObserverFactory_(std::move(rxAXObserverFactory)) {}
        virtual ~Factory() = default;

        // The number is not checked against the element; it comes back unchanged in what the
        // stream emits.
        virtual std::shared_ptr<WindowElementDestructionObserver> create(const platform::ax::Element& element,
                                                                         Pid pid,
                                                                         WindowID windowID);

    private:
        const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
        const std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory_;
    };

    // Expects an observer already made for the window's element and its destruction notification.
    // Nothing here verifies that, so code that bypasses the factory must ensure it.
    WindowElementDestructionObserver(Pid pid,
                                     WindowID windowID,
                                     std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                     std::shared_ptr<RxAXObserver> rxAXObserver)
        : pid_(pid),
          windowID_(windowID),
          accessibilityAPI_(std::move(accessibilityAPI)),
          rxAXObserver_(std::move(rxAXObserver)) {}

    // On the observer's scheduler: the notified element with the window number given at creation.
    rx::Observable<Destroyed> getDestroyedElements() const;

    const std::shared_ptr<RxAXObserver>& rxAXObserver() const { return rxAXObserver_; }

private:
    const Pid pid_;
    const WindowID windowID_;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    // Shared ownership: a copy of the pointer taken through the accessor keeps the notification
    // observer alive after this object is released.
    const std::shared_ptr<RxAXObserver> rxAXObserver_;
};

}  // namespace velmar
