/*
 * Builds the event from its fixed name alone, leaving both tables empty.
 */
#include "Frameworks/Analytics/Events/APIDisabledAnalyticsEvent.h"

namespace analytics {

AnalyticsEventsAttributes APIDisabledAnalyticsEvent::attributes() const {
    return AnalyticsEventsAttributes("accessibility_api_disabled");
}

}  // namespace analytics
