#pragma once

#include "Application/Onboarding/OnboardingPreferencesModel.h"
#include "Support/DI/Assembly.h"

namespace velmar {

// The tutorial's assembly for one run of the tutorial; it registers the tutorial's window controller
// once the tutorial exists.
class TutorialAssembly final : public di::Assembly {
public:
    explicit TutorialAssembly(OnboardingPreferencesModel onboardingPreferencesModel)
        : onboardingPreferencesModel(onboardingPreferencesModel) {}

    void assemble(di::Container& container) override { (void)container; }

    const OnboardingPreferencesModel onboardingPreferencesModel;
};

}  // namespace velmar
