#pragma once

#include <memory>

#include "Application/Model/WindowFilter.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/RxAXObserver.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The accepted windows of one application each time it announces a created window, a focused-window
// change or a main-window change. Listens from its creation until it is released.
class NewWindowInProcessObserver {
public:
    class Factory {
    public:
        Factory(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                std::shared_ptr<WindowFilter> windowFilter,
                std::shared_ptr<logging::Logger> log,
                std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory)
            : accessibilityAPI_(std::move(accessibilityAPI)),
              windowFilter_(std::move(windowFilter)),
              log_(std::move(log)),
              rxAXObserverFactory_(std::move(rxAXObserverFactory)) {}
        virtual ~Factory() = default;

        virtual std::shared_ptr<NewWindowInProcessObserver> create(Pid pid);

    private:
        const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
        const std::shared_ptr<WindowFilter> windowFilter_;
        const std::shared_ptr<logging::Logger> log_;
        const std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory_;
    };

    NewWindowInProcessObserver(Pid pid,
                               std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                               std::shared_ptr<WindowFilter> windowFilter,
                               std::shared_ptr<logging::Logger> log,
                               const RxAXObserver::Factory& rxAXObserverFactory);

    // For each notification, on the observer's scheduler: the notified element if accepted, then the
    // application's accepted windows, then its accepted main window. Nothing is de-duplicated.
    rx::Observable<platform::ax::Element> getWindowElements() const;

    const std::shared_ptr<RxAXObserver>& rxAXObserver() const { return rxAXObserver_; }

private:
    const Pid pid_;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<WindowFilter> windowFilter_;
    const std::shared_ptr<logging::Logger> log_;
    std::shared_ptr<RxAXObserver> rxAXObserver_;
};

// "[a, b]" as the debug lines write a list of elements.
std::string describe(const std::vector<platform::ax::Element>& elements);

}  // namespace velmar
