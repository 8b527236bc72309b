#pragma once

#include <memory>
#include <optional>

#include "Application/Model/RecordsWindowFocus.h"
#include "Application/Model/ShowTabAction.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Switcher/MixedList/Analytics/OpenItemAnalyticsEvent.h"
#include "Application/Switcher/MixedList/MixedListDataItem.h"
#include "Application/Switcher/MixedList/SwitcherShouldCloseListener.h"
#include "Application/Switcher/MixedList/SwitcherType.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Carries out the choice made in a switcher: hides the switcher as completed, then raises a window
// (and records its focus), presses a tab after raising its window, or launches an installed
// application, and sends the open-item event. A choice that brings nothing to the front (the
// window's application is gone, the launch failed) has the switcher give key status back. Holds references only; runs on its caller's thread
// (the main thread); the raise and the tab press leave it on their own queues.
struct MixedListDataItemShower {
    std::shared_ptr<WindowRaiser> windowRaiser;
    std::shared_ptr<const ShowTabAction> showTabAction;
    std::shared_ptr<SwitcherShouldCloseListener> cancelledListener;
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    std::shared_ptr<RecordsWindowFocus> recordsWindowFocus;
    // For a launch that yields no running application.
    std::shared_ptr<logging::Logger> log;

    // `openTime` is when the switcher's view finished loading; the event measures from it. A
    // launch that yields no running application is logged and sends no event: nothing was opened.
    void show(const MixedListDataItemRef& item,
              std::optional<SwitcherType> source,
              bool isFromSearch,
              std::optional<dispatch::TimePoint> openTime,
              OpenItemAnalyticsEvent::Control control) const;

private:
    // Has the switcher give key status back when a raise brought nothing to the front.
    WindowRaiser::RaiseDone whenNothingWasRaised() const;
    void track(OpenItemAnalyticsEvent::ItemType itemType,
               std::optional<SwitcherType> source,
               bool isFromSearch,
               std::optional<dispatch::TimePoint> openTime,
               OpenItemAnalyticsEvent::Control control) const;
};

}  // namespace velmar
