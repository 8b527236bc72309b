/*
 * Turns single window captures into a stream, with all state living in one subscription's
 * closures. The subscribe call itself makes the first capture; timer ticks and late-picture news
 * then run the same refresh on a global queue until disposal cancels both.
 */
#include "Application/Model/RxWindowImageRetriever.h"

#include "Platform/WindowServer/WindowList.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/TimerSource.h"

namespace velmar {

rx::Observable<WindowImage> RxWindowImageRetriever::imageObservable(WindowID windowID,
                                                                    dispatch::Duration interval) const {
    // Copied out of the member so that a subscription can outlive this object.
    auto retriever = windowImageRetriever_;
    return rx::Observable<WindowImage>::create(
        [retriever, windowID, interval](const rx::Observer<WindowImage>& observer) {
            observer.onNext(retriever->captureImage(windowID));

            auto refresh = [retriever, windowID, observer] {
                // A refresh may already be queued when the subscription is disposed; it then
                // captures nothing.
                if (observer.isDisposed()) {
                    return;
                }
                if (WindowImage image = retriever->captureImage(windowID)) {
                    observer.onNext(image);
                }
            };
            auto queue = dispatch::Queue::global();
            auto timer = dispatch::TimerSource::make(queue);
            // The first tick waits one interval because the capture above covers the start: with 5
            // seconds, ticks fall near 5, 10 and 15.
            timer->schedule(dispatch::now() + interval, interval);
            timer->setEventHandler(refresh);
            timer->resume();
            // A picture taken before the window's client had drawn it is not left for a whole
            // interval: the window server tells once the window is drawn.
            const auto late = platform::windowserver::addLatePictureHandler(
                [windowID, queue, refresh](platform::WindowNumber window) {
                    if (window == windowID) {
                        queue->async(refresh);
                    }
                });
            return rx::Disposables::create([timer, late] {
                timer->cancel();
                platform::windowserver::removeLatePictureHandler(late);
            });
        });
}

}  // namespace velmar
