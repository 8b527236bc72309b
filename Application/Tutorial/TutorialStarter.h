#pragma once

#include "Application/Onboarding/OnboardingPreferencesModel.h"

namespace velmar {

// Opens the interactive tutorial with the onboarding's choices.
class TutorialStarter {
public:
    virtual ~TutorialStarter() = default;
    virtual void start(const OnboardingPreferencesModel& onboardingPreferencesModel) = 0;
};

}  // namespace velmar
