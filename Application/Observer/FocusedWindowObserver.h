#pragma once

#include <memory>

#include "Application/Model/WindowFilter.h"
#include "Application/Util/RxAXObserver.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The newly focused windows of one application that the window filter accepts. Listens from its
// creation until it is released.
class FocusedWindowObserver {
public:
    class Factory {
    public:
        Factory(std::shared_ptr<WindowFilter> windowFilter,
                std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory)
            : windowFilter_(std::move(windowFilter)), rxAXObserverFactory_(std::move(rxAXObserverFactory)) {}
        virtual ~Factory() = default;

        virtual std::shared_ptr<FocusedWindowObserver> create(Pid pid);

    private:
        const std::shared_ptr<WindowFilter> windowFilter_;
        const std::shared_ptr<RxAXObserver::Factory> rxAXObserverFactory_;
    };

    FocusedWindowObserver(Pid pid,
                          std::shared_ptr<WindowFilter> windowFilter,
                          const RxAXObserver::Factory& rxAXObserverFactory);

    // On the observer's scheduler, where the filter's reads run.
    rx::Observable<platform::ax::Element> observe() const;

    const std::shared_ptr<RxAXObserver>& rxAXObserver() const { return rxAXObserver_; }

private:
    const Pid pid_;
    const std::shared_ptr<WindowFilter> windowFilter_;
    std::shared_ptr<RxAXObserver> rxAXObserver_;
};

}  // namespace velmar
