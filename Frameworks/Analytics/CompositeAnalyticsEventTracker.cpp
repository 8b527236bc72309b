/*
 * Erases null entries while the list is being built, so that track can fan an event out through
 * every stored pointer without checking it.
 */
#include "Frameworks/Analytics/CompositeAnalyticsEventTracker.h"

#include <utility>

namespace analytics {

namespace {

std::vector<std::shared_ptr<AnalyticsEventTracker>> withoutEmpty(
    std::vector<std::shared_ptr<AnalyticsEventTracker>> trackers) {
    // Done before the member is initialised, because eventTrackers_ is const and cannot be trimmed
    // afterwards.
    std::erase(trackers, nullptr);
    return trackers;
}

}  // namespace

CompositeAnalyticsEventTracker::CompositeAnalyticsEventTracker(
    std::vector<std::shared_ptr<AnalyticsEventTracker>> eventTrackers)
    : eventTrackers_(withoutEmpty(std::move(eventTrackers))) {}

void CompositeAnalyticsEventTracker::track(std::shared_ptr<const AnalyticsEvent> event) {
    if (!event) {
        return;
    }
    for (const auto& tracker : eventTrackers_) {
        tracker->track(event);
    }
}

}  // namespace analytics
