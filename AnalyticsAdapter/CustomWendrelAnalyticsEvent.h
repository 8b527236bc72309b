/*
 * Bundles an event's name, custom attributes and custom measurements into one value, so that a
 * callback can keep its own copy after the original event is gone.
 */
#pragma once

#include <string>

#include "AnalyticsAdapter/WendrelAnalyticsEvent.h"
#include "Frameworks/Analytics/AnalyticsEventsAttributes.h"

namespace wendrel {

// The attributes of one program event, carried to the client.
struct CustomWendrelAnalyticsEvent final : WendrelAnalyticsEvent {
    // Arguments are taken by value and moved into the members, so a caller that moves its values
    // in avoids copying them.
    CustomWendrelAnalyticsEvent(std::string name,
                                analytics::AnalyticsEventsAttributes::CustomAttributes customAttributes,
                                analytics::AnalyticsEventsAttributes::CustomMeasurements customMeasurements)
        : name(std::move(name)),
          customAttributes(std::move(customAttributes)),
          customMeasurements(std::move(customMeasurements)) {}

    bool operator==(const CustomWendrelAnalyticsEvent&) const = default;

    std::string name;
    analytics::AnalyticsEventsAttributes::CustomAttributes customAttributes;
    analytics::AnalyticsEventsAttributes::CustomMeasurements customMeasurements;
};

}  // namespace wendrel
