/*
 * Packs a copy of the onboarding's feature switches into a named analytics event, building the
 * attributes afresh whenever they are asked for.
 */
#pragma once

#include "Application/Onboarding/OnboardingPreferencesModel.h"
#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace velmar {

// "onboarding_preferences_set" with the five switches as "true" or "false".
class OnboardingPreferencesSetAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    explicit OnboardingPreferencesSetAnalyticsEvent(OnboardingPreferencesModel onboardingPreferencesModel)
        : onboardingPreferencesModel(onboardingPreferencesModel) {}

    analytics::AnalyticsEventsAttributes attributes() const override {
        // Gives the switches as words rather than numbers: a default-constructed model yields
        // "true" for cycle_enabled and "false" for the other four.
        auto text = [](bool value) { return std::string(value ? "true" : "false"); };
        const auto& m = onboardingPreferencesModel;
        return {"onboarding_preferences_set",
                {{"cycle_enabled", text(m.cycleEnabled)},
                 {"search_enabled", text(m.searchEnabled)},
                 {"one_shortcut_recorder_enabled", text(m.oneShortcutRecorderEnabled)},
                 {"tabs_enabled", text(m.tabsEnabled)},
                 {"applications_enabled", text(m.applicationsEnabled)}}};
    }

    // Const, so repeated calls to attributes() give equal results.
    const OnboardingPreferencesModel onboardingPreferencesModel;
};

}  // namespace velmar
