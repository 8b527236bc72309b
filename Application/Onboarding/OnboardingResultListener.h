#pragma once

#include "Application/Onboarding/OnboardingPreferencesModel.h"

namespace velmar {

// Takes the user's choice at the end of the onboarding: skip the tutorial or take it.
class OnboardingResultListener {
public:
    virtual ~OnboardingResultListener() = default;
    virtual void skipTutorial(const OnboardingPreferencesModel& onboardingPreferencesModel) = 0;
    virtual void startTutorial(const OnboardingPreferencesModel& onboardingPreferencesModel) = 0;
};

}  // namespace velmar
