#pragma once

namespace wendrel {

// An event on its way to the usage-analytics service client.
class WendrelAnalyticsEvent {
public:
    virtual ~WendrelAnalyticsEvent() = default;

protected:
    WendrelAnalyticsEvent() = default;
    WendrelAnalyticsEvent(const WendrelAnalyticsEvent&) = default;
    WendrelAnalyticsEvent& operator=(const WendrelAnalyticsEvent&) = default;
};

}  // namespace wendrel
