/*
 * Builds the launch event's attributes: a fixed name and nothing else.
 */
#include "Frameworks/Analytics/Events/ApplicationStartedEvent.h"

namespace analytics {

AnalyticsEventsAttributes ApplicationStartedEvent::attributes() const {
    return AnalyticsEventsAttributes("application_started");
}

}  // namespace analytics
