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

    // On the observer's scheduler, for each notification as soon as the scheduler takes it: the
    // notified element if accepted. After it, the application's accepted windows, then its accepted
    // main window, read once for all the notifications the scheduler takes together. Once the
    // application has many windows, reads are paced (a quarter of a millisecond per window read, at
    // most a second between two, and twice the wait before while notifications keep coming through
    // the waits, up to half a minute); a notification taken meanwhile still brings its own element
    // at once, and the next read serves it. A window may come more than once (one notification
    // commonly brings its window two or three times); the store recognises what it holds.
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
