#pragma once

namespace velmar {

// The five feature switches the onboarding window carries to the tutorial and the hotkeys.
struct OnboardingPreferencesModel {
    bool cycleEnabled = true;
    bool searchEnabled = true;
    bool oneShortcutRecorderEnabled = true;
    bool tabsEnabled = true;
    bool applicationsEnabled = true;

    bool operator==(const OnboardingPreferencesModel&) const = default;
};

}  // namespace velmar
