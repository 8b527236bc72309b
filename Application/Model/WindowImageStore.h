#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Application/Model/RxWindowImageRetriever.h"
#include "Application/Model/Window.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// One shared, periodically refreshed picture stream per window number. The first subscriber of a
// stream starts one capture-and-timer run; later subscribers get the latest picture at once; when the
// last one leaves the run stops and its picture is forgotten. A window's stream is dropped when the
// tracker reports the window removed. Callable from any thread.
class WindowImageStore {
public:
    WindowImageStore(std::shared_ptr<RxWindowImageRetriever> rxWindowImageRetriever,
                     double updateInterval,
                     rx::SchedulerRef backgroundScheduler);

    rx::Observable<WindowImage> image(const Window& forWindow);
    void removeImage(WindowID windowID);

    bool hasImage(WindowID windowID) const;
    std::size_t imageCount() const;

private:
    const std::shared_ptr<RxWindowImageRetriever> rxWindowImageRetriever_;
    const double updateInterval_;
    const rx::SchedulerRef backgroundScheduler_;
    mutable std::mutex mutex_;
    std::unordered_map<WindowID, rx::Observable<WindowImage>> images_;
};

}  // namespace velmar
