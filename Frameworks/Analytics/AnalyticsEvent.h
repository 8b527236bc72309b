#pragma once

#include "Frameworks/Analytics/AnalyticsEventsAttributes.h"

namespace analytics {

// One usage event. Every event of the program is a small class of its own deriving from this one;
// `attributes()` builds a fresh value on each call from what the event holds.
//
// Events travel as std::shared_ptr<const AnalyticsEvent>: immutable once made, so a tracker may keep
// one, hand it to another thread or read it again later without copying it or knowing its type.
class AnalyticsEvent {
public:
    virtual ~AnalyticsEvent() = default;

    virtual AnalyticsEventsAttributes attributes() const = 0;

protected:
    AnalyticsEvent() = default;
    AnalyticsEvent(const AnalyticsEvent&) = default;
    AnalyticsEvent& operator=(const AnalyticsEvent&) = default;
};

}  // namespace analytics
