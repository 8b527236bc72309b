/*
 * Registers for an application's focused-window notifications at construction and turns them into
 * a stream of accepted windows, moving each notification to the observer's scheduler before its
 * element is judged.
 */
#include "Application/Observer/FocusedWindowObserver.h"

#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Accessibility/Names.h"

namespace velmar {

namespace ax = platform::ax;

std::shared_ptr<FocusedWindowObserver> FocusedWindowObserver::Factory::create(Pid pid) {
    return std::make_shared<FocusedWindowObserver>(pid, windowFilter_, *rxAXObserverFactory_);
}

FocusedWindowObserver::FocusedWindowObserver(Pid pid,
                                             std::shared_ptr<WindowFilter> windowFilter,
                                             const RxAXObserver::Factory& rxAXObserverFactory)
    : pid_(pid), windowFilter_(std::move(windowFilter)) {
    // Registered on the application element, not on a window, so it also covers windows opened
    // later.
    rxAXObserver_ = rxAXObserverFactory.make(pid_, ax::createApplication(pid_),
                                             {std::string(ax::notification::focusedWindowChanged)});
}

rx::Observable<ax::Element> FocusedWindowObserver::observe() const {
    auto windowFilter = windowFilter_;
    // observeOn must stay ahead of filter: placed after it, the filter's reads would run on the
    // thread that delivers the notification.
    return rxAXObserver_->publishSubject()
        .asObservable()
        .observeOn(rxAXObserver_->scheduler())
        .map([](const RxAXObserver::ObservedData& data) { return data.element; })
        .filter([windowFilter](const ax::Element& element) { return windowFilter->shouldInclude(element); });
}

}  // namespace velmar
