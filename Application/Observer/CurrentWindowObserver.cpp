/*
 * Turns one read of an application's window list into a finite stream: subscribing lists the
 * windows, logs them before filtering, passes on the accepted ones and completes.
 */
#include "Application/Observer/CurrentWindowObserver.h"

#include "Application/Observer/NewWindowInProcessObserver.h"
#include "Platform/Accessibility/Accessibility.h"

namespace velmar {

namespace ax = platform::ax;

rx::Observable<ax::Element> CurrentWindowObserver::getWindowElements(Pid processes) const {
    // The lambda captures these copies instead of this, so the observable can still be subscribed
    // to after the observer is gone.
    auto accessibilityAPI = accessibilityAPI_;
    auto log = log_;
    auto windowFilter = windowFilter_;
    const Pid pid = processes;
    return rx::Observable<ax::Element>::create(
        [accessibilityAPI, log, windowFilter, pid](const rx::Observer<ax::Element>& observer) {
            std::vector<ax::Element> windows = accessibilityAPI->windowElements(ax::createApplication(pid));
            log->debug([&] { return "Found windows=" + describe(windows) + " pid=" + std::to_string(pid); },
                       "getWindowElements(processes:)");
            for (const ax::Element& window : windows) {
                // Checked before each window, so a subscriber that disposes midway spares the
                // filter the remaining ones.
                if (observer.isDisposed()) {
                    break;
                }
                if (windowFilter->shouldInclude(window)) {
                    observer.onNext(window);
                }
            }
            // Completing lets every scan end: the tracker scans on each activation and space change.
            observer.onCompleted();
            return rx::Disposable();
        });
}

}  // namespace velmar
