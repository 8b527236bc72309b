#pragma once

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace velmar {

// The user turned start at login on or off in the preferences: "preferences_enabled_start_at_login"
// or "preferences_disabled_start_at_login", no attributes.
class PreferencesStartAtLoginAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    enum class Case { enabled, disabled };

    explicit PreferencesStartAtLoginAnalyticsEvent(Case value) : value(value) {}

    analytics::AnalyticsEventsAttributes attributes() const override {
        return {value == Case::enabled ? "preferences_enabled_start_at_login"
                                       : "preferences_disabled_start_at_login",
                {}};
    }

    const Case value;
};

// The user asked, from the preferences, to say why start at login is off:
// "preferences_start_at_login_disabled_feedback", no attributes.
class PreferencesStartAtLoginDisabledFeedbackAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    analytics::AnalyticsEventsAttributes attributes() const override {
        return {"preferences_start_at_login_disabled_feedback", {}};
    }
};

}  // namespace velmar
