#pragma once

#include "Application/Installer/InApplicationsFolderChecker.h"
#include "Application/Installer/MoveToApplicationsFolder.h"
#include "Application/Onboarding/OnboardingPreferencesModel.h"
#include "Support/DI/Assembly.h"
#include "Support/DI/Container.h"

namespace velmar {

// The tutorial's assembly for one run of the tutorial: the install services of its end page; it
// registers the tutorial's window controller once the tutorial exists.
class TutorialAssembly final : public di::Assembly {
public:
    explicit TutorialAssembly(OnboardingPreferencesModel onboardingPreferencesModel)
        : onboardingPreferencesModel(onboardingPreferencesModel) {}

    void assemble(di::Container& container) override {
        container.autoregister<ChecksIfApplicationInstalled, InApplicationsFolderChecker, logging::Logger>();
        container.autoregister<InstallsApplication, MoveToApplicationsFolder>();
    }

    const OnboardingPreferencesModel onboardingPreferencesModel;
};

}  // namespace velmar
