#include "Application/Model/RxWindowImageRetriever.h"

#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/TimerSource.h"

namespace velmar {

rx::Observable<WindowImage> RxWindowImageRetriever::imageObservable(WindowID windowID,
                                                                    dispatch::Duration interval) const {
    auto retriever = windowImageRetriever_;
    return rx::Observable<WindowImage>::create(
        [retriever, windowID, interval](const rx::Observer<WindowImage>& observer) {
            observer.onNext(retriever->captureImage(windowID));

            auto timer = dispatch::TimerSource::make(dispatch::Queue::global());
            timer->schedule(dispatch::now() + interval, interval);
            timer->setEventHandler([retriever, windowID, observer] {
                if (observer.isDisposed()) {
                    return;
                }
                if (WindowImage image = retriever->captureImage(windowID)) {
                    observer.onNext(image);
                }
            });
            timer->resume();
            return rx::Disposables::create([timer] { timer->cancel(); });
        });
}

}  // namespace velmar
