/*
 * Listens for the destruction of a single window element and pairs the notified element with the
 * number its creator supplied.
 */
#include "Application/Observer/WindowElementDestructionObserver.h"

#include "Platform/Accessibility/Names.h"

namespace velmar {

namespace ax = platform::ax;

std::shared_ptr<WindowElementDestructionObserver>
WindowElementDestructionObserver::Factory::create(const ax::Element& element, Pid pid, WindowID windowID) {
    // Registered on the window's own element, so each tracked window needs its own observer.
    auto rxAXObserver =
        rxAXObserverFactory_->make(pid, element, {std::string(ax::notification::elementDestroyed)});
    return std::make_shared<WindowElementDestructionObserver>(pid, windowID, accessibilityAPI_,
                                                              std::move(rxAXObserver));
}

rx::Observable<WindowElementDestructionObserver::Destroyed>
WindowElementDestructionObserver::getDestroyedElements() const {
    // Copied from creation, not asked of the element, which may no longer answer once destroyed:
    // created with 4242, the stream emits 4242.
    const WindowID windowID = windowID_;
    return rxAXObserver_->publishSubject()
        .asObservable()
        .observeOn(rxAXObserver_->scheduler())
        .map([windowID](const RxAXObserver::ObservedData& data) {
            return Destroyed{data.element, windowID};
        });
}

}  // namespace velmar
