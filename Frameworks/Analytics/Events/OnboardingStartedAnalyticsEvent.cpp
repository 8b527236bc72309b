/*
 * Writes the stored launch flag as text, "true" or "false", into the event's single attribute.
 */
#include "Frameworks/Analytics/Events/OnboardingStartedAnalyticsEvent.h"

namespace analytics {

AnalyticsEventsAttributes OnboardingStartedAnalyticsEvent::attributes() const {
    return AnalyticsEventsAttributes("onboarding_started",
                                     {{"is_first_launch", isFirstLaunch_ ? "true" : "false"}});
}

}  // namespace analytics
