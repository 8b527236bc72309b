#pragma once

#include <memory>

#include "Frameworks/Analytics/ErrorEvent.h"

namespace analytics {

// Takes error reports. Fire and forget, like AnalyticsEventTracker: no result, no failure, the caller
// does not wait; callable from any thread, concurrently. A null event is ignored.
class ErrorEventTracker {
public:
    virtual ~ErrorEventTracker() = default;

    virtual void track(std::shared_ptr<const ErrorEvent> errorEvent) = 0;
};

}  // namespace analytics
