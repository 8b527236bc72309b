#pragma once

#include "Application/Onboarding/OnboardingPreferencesModel.h"

namespace velmar {

// What follows the onboarding once tracking runs: the interactive tutorial or the post-onboarding
// window, each with the onboarding's choices.
struct WindowTrackerStarterPostAction {
    enum class Kind { startTutorial, startPostOnboarding };

    static WindowTrackerStarterPostAction startTutorial(OnboardingPreferencesModel model) {
        return {Kind::startTutorial, model};
    }
    static WindowTrackerStarterPostAction startPostOnboarding(OnboardingPreferencesModel model) {
        return {Kind::startPostOnboarding, model};
    }

    Kind kind;
    OnboardingPreferencesModel onboardingPreferencesModel;
};

}  // namespace velmar
