#pragma once

namespace velmar {

// The five feature switches the onboarding carries to the tutorial, the post-onboarding window and
// its analytics event. The onboarding always hands over the cycle hotkey on and the others off.
struct OnboardingPreferencesModel {
    bool cycleEnabled = true;
    bool searchEnabled = false;
    bool oneShortcutRecorderEnabled = false;
    bool tabsEnabled = false;
    bool applicationsEnabled = false;

    bool operator==(const OnboardingPreferencesModel&) const = default;
};

}  // namespace velmar
