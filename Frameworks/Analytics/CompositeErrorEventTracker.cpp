/*
 * Passes one event pointer to every tracker in a fixed list whose null entries were erased before
 * it was stored, so the loop needs no null check.
 */
#include "Frameworks/Analytics/CompositeErrorEventTracker.h"

#include <utility>

namespace analytics {

namespace {

std::vector<std::shared_ptr<ErrorEventTracker>> withoutEmpty(
    std::vector<std::shared_ptr<ErrorEventTracker>> trackers) {
    // The remaining entries keep their relative order.
    std::erase(trackers, nullptr);
    return trackers;
}

}  // namespace

CompositeErrorEventTracker::CompositeErrorEventTracker(
    std::vector<std::shared_ptr<ErrorEventTracker>> eventTrackers)
    : eventTrackers_(withoutEmpty(std::move(eventTrackers))) {}

void CompositeErrorEventTracker::track(std::shared_ptr<const ErrorEvent> errorEvent) {
    if (!errorEvent) {
        return;
    }
    for (const auto& tracker : eventTrackers_) {
        tracker->track(errorEvent);
    }
}

}  // namespace analytics
