#pragma once

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace analytics {

// Sent when the program finds that its accessibility permission has been withdrawn: once per loss,
// not once per failing call. Name "accessibility_api_disabled", no attributes and no measurements.
class APIDisabledAnalyticsEvent final : public AnalyticsEvent {
public:
    APIDisabledAnalyticsEvent() = default;

    AnalyticsEventsAttributes attributes() const override;

    bool operator==(const APIDisabledAnalyticsEvent&) const { return true; }
};

}  // namespace analytics
