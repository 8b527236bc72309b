#pragma once

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace analytics {

// Sent when the first-run onboarding window opens at launch. Name "onboarding_started", one
// attribute "is_first_launch": "true" when this is the first launch of the application for the user,
// "false" when the onboarding opened because the accessibility permission is missing on a later
// launch. No measurements.
class OnboardingStartedAnalyticsEvent final : public AnalyticsEvent {
public:
    explicit OnboardingStartedAnalyticsEvent(bool isFirstLaunch) : isFirstLaunch_(isFirstLaunch) {}

    AnalyticsEventsAttributes attributes() const override;

    bool isFirstLaunch() const { return isFirstLaunch_; }

    bool operator==(const OnboardingStartedAnalyticsEvent& other) const {
        return isFirstLaunch_ == other.isFirstLaunch_;
    }

private:
    bool isFirstLaunch_;
};

}  // namespace analytics
