/*
 * Turns an install choice into an analytics event name with an empty attribute list. The choice is
 * fixed at construction, and both attributes() and the comparison read it, so equal events report
 * the same name.
 */
#pragma once

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace velmar {

// The user's install choice: "install_choice_install", "install_choice_start_at_login" or
// "install_choice_skip", no attributes.
class InstallChoiceAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    enum class Choice { install, startAtLogin, skip };

    explicit InstallChoiceAnalyticsEvent(Choice choice) : choice(choice) {}

    analytics::AnalyticsEventsAttributes attributes() const override {
        switch (choice) {
            case Choice::install:
                return {"install_choice_install", {}};
            case Choice::startAtLogin:
                return {"install_choice_start_at_login", {}};
            case Choice::skip:
                // Leaves the switch for the return below it, which also gives the function a
                // result on every path.
                break;
        }
        return {"install_choice_skip", {}};
    }
    bool operator==(const InstallChoiceAnalyticsEvent& other) const { return choice == other.choice; }

    const Choice choice;
};

}  // namespace velmar
