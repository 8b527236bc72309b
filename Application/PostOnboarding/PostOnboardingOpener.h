#pragma once

#include "Application/Onboarding/OnboardingPreferencesModel.h"

namespace velmar {

// Opens the window shown after the onboarding when the tutorial is skipped.
class PostOnboardingOpener {
public:
    virtual ~PostOnboardingOpener() = default;
    virtual void open(const OnboardingPreferencesModel& onboardingPreferencesModel) = 0;
};

}  // namespace velmar
