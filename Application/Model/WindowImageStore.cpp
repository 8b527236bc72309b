/*
 * Keeps one shared image stream per window number, created on the first request and handed to
 * later callers until it is removed. One mutex guards the map in every method.
 */
#include "Application/Model/WindowImageStore.h"

namespace velmar {

WindowImageStore::WindowImageStore(std::shared_ptr<RxWindowImageRetriever> rxWindowImageRetriever,
                                   double updateInterval,
                                   rx::SchedulerRef backgroundScheduler)
    : rxWindowImageRetriever_(std::move(rxWindowImageRetriever)),
      updateInterval_(updateInterval),
      backgroundScheduler_(std::move(backgroundScheduler)) {}

rx::Observable<WindowImage> WindowImageStore::image(const Window& forWindow) {
    // The lock spans both lookup and insertion, so two threads asking for the same window at once
    // get the same stream.
    std::lock_guard lock(mutex_);
    if (auto cached = images_.find(forWindow.windowID); cached != images_.end()) {
        return cached->second;
    }
    rx::Observable<WindowImage> stream =
        rxWindowImageRetriever_->imageObservable(forWindow.windowID, dispatch::seconds(updateInterval_))
            .subscribeOn(backgroundScheduler_)
            .share(1, rx::SubjectLifetimeScope::whileConnected);
    images_.emplace(forWindow.windowID, stream);
    return stream;
}

void WindowImageStore::removeImage(WindowID windowID) {
    std::lock_guard lock(mutex_);
    // Only the map entry goes: callers keep the stream they hold, and the next request builds a
    // new one.
    images_.erase(windowID);
}

bool WindowImageStore::hasImage(WindowID windowID) const {
    std::lock_guard lock(mutex_);
    return images_.contains(windowID);
}

std::size_t WindowImageStore::imageCount() const {
    std::lock_guard lock(mutex_);
    return images_.size();
}

}  // namespace velmar
