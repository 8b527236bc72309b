/*
 * Maps the button pressed in the quit dialog to a fixed analytics event name. The choice is set at
 * construction and can't change afterwards.
 */
#pragma once

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace velmar {

// The choice made in the quit dialog: "quit_dialog_do_not_quit", "quit_dialog_just_quit" or
// "quit_dialog_feedback_then_quit", no attributes.
class QuitDialogActionAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    enum class Action { doNotQuit, justQuit, feedbackThenQuit };

    explicit QuitDialogActionAnalyticsEvent(Action action) : action(action) {}

    analytics::AnalyticsEventsAttributes attributes() const override {
        switch (action) {
            case Action::doNotQuit:
                return {"quit_dialog_do_not_quit", {}};
            case Action::justQuit:
                return {"quit_dialog_just_quit", {}};
            case Action::feedbackThenQuit:
                break;
        }
        // Stands after the switch so that every path returns a value; an action added without its
        // own case would also be reported under this name.
        return {"quit_dialog_feedback_then_quit", {}};
    }
    bool operator==(const QuitDialogActionAnalyticsEvent& other) const { return action == other.action; }

    const Action action;
};

}  // namespace velmar
