#pragma once

#include "Application/Onboarding/OnboardingPreferencesModel.h"
#include "Support/DI/Assembly.h"

namespace velmar {

// The assembly of one run of the tutorial, in a child container of the window-tracker container:
// its window, view model, stages and the observers over the switcher's shared subjects (switcher
// opened, item highlighted, switch performed, list loaded), which it finds in that container.
class TutorialAssembly final : public di::Assembly {
public:
    explicit TutorialAssembly(OnboardingPreferencesModel onboardingPreferencesModel)
        : onboardingPreferencesModel(onboardingPreferencesModel) {}

    void assemble(di::Container& container) override;

    const OnboardingPreferencesModel onboardingPreferencesModel;
};

}  // namespace velmar
