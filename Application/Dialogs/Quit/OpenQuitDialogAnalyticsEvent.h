/*
 * Supplies the fixed event name that is tracked each time a quit dialog is displayed.
 */
#pragma once

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace velmar {

// "open_quit_dialog", no attributes.
class OpenQuitDialogAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    analytics::AnalyticsEventsAttributes attributes() const override { return {"open_quit_dialog", {}}; }
};

}  // namespace velmar
