/*
 * Builds the attributes of the event for a dismissed switcher, adding a key only for a value that
 * is present.
 */
#include "Application/Switcher/MixedList/Analytics/AbandonSwitcherAnalyticsEvent.h"

#include <string>

#include "Application/Switcher/MixedList/Analytics/OpenItemAnalyticsEvent.h"

namespace velmar {

analytics::AnalyticsEventsAttributes AbandonSwitcherAnalyticsEvent::attributes() const {
    analytics::AnalyticsEventsAttributes::CustomAttributes customAttributes;
    // Tests presence, not the value: a known false is sent as "false".
    if (isFromSearch) {
        customAttributes.emplace("is_from_search", *isFromSearch ? "true" : "false");
    }
    if (switcherType) {
        customAttributes.emplace("type", std::string(analyticsText(*switcherType)));
    }
    analytics::AnalyticsEventsAttributes::CustomMeasurements customMeasurements;
    // A duration of 0 seconds is present and is sent as 0; 2.25 seconds become 2250.
    if (openDuration) {
        customMeasurements.emplace("open_duration_ms", *openDuration * 1000.0);
    }
    return analytics::AnalyticsEventsAttributes("abandon_switcher", std::move(customAttributes),
                                                std::move(customMeasurements));
}

}  // namespace velmar
