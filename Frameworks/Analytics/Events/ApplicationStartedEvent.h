#pragma once

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace analytics {

// Sent once per launch, early in the start-up, before any other service of the program starts.
// Name "application_started", no attributes and no measurements.
class ApplicationStartedEvent final : public AnalyticsEvent {
public:
    ApplicationStartedEvent() = default;

    AnalyticsEventsAttributes attributes() const override;

    bool operator==(const ApplicationStartedEvent&) const { return true; }
};

}  // namespace analytics
