#pragma once

#include <memory>
#include <optional>

#include "Application/Model/WindowImageRetriever.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Rx/Observable.h"

namespace velmar {

using WindowImage = std::optional<platform::Bitmap>;

// A window's pictures as a timed stream.
class RxWindowImageRetriever {
public:
    static constexpr dispatch::Duration defaultInterval = dispatch::seconds(5.0);

    explicit RxWindowImageRetriever(std::shared_ptr<WindowImageRetriever> windowImageRetriever)
        : windowImageRetriever_(std::move(windowImageRetriever)) {}

    // Each subscription captures at once and delivers the result (none included), then captures every
    // `interval` on a global queue, delivering only the captures that give an image; the window
    // server's news that the window was drawn after a picture was taken (a late picture) brings a
    // capture at once, on the same queue. Never ends by itself; disposing the subscription stops
    // the timer and the news.
    rx::Observable<WindowImage> imageObservable(WindowID windowID,
                                                dispatch::Duration interval = defaultInterval) const;

private:
    const std::shared_ptr<WindowImageRetriever> windowImageRetriever_;
};

}  // namespace velmar
