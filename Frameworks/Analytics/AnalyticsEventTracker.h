#pragma once

#include <memory>

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace analytics {

// Takes usage events. Fire and forget: no result and no failure reaches the caller, and the caller
// does not wait for delivery, so an implementation returns at once and delivers on its own time.
//
// `track` may be called from any thread, concurrently; every implementation is thread-safe.
// A null event is ignored.
class AnalyticsEventTracker {
public:
    virtual ~AnalyticsEventTracker() = default;

    virtual void track(std::shared_ptr<const AnalyticsEvent> event) = 0;
};

}  // namespace analytics
