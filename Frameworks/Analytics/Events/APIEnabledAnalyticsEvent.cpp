/*
 * Turns the permission source into the text sent with the event.
 */
#include "Frameworks/Analytics/Events/APIEnabledAnalyticsEvent.h"

#include <string>

namespace analytics {

std::string_view APIEnabledAnalyticsEvent::text(Source source) {
    switch (source) {
        case Source::onboarding:
            return "onboarding";
        case Source::recovery:
            return "recovery";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "unknown";
}

AnalyticsEventsAttributes APIEnabledAnalyticsEvent::attributes() const {
    return AnalyticsEventsAttributes("accessibility_api_enabled", {{"source", std::string(text(source_))}});
}

}  // namespace analytics
