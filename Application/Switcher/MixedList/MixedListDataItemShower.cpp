/*
 * Tries the chosen item against the three known concrete types, and the first match decides what
 * happens. The close request goes out before that, so a null item or one of another type still
 * closes the switcher and does no more. A launch gives its result within the call, whereas a raise
 * reports later through a callback; both lead to the same listener when nothing came to the front.
 */
#include "Application/Switcher/MixedList/MixedListDataItemShower.h"

#include <string>

#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

void MixedListDataItemShower::show(const MixedListDataItemRef& item,
                                   std::optional<SwitcherType> source,
                                   bool isFromSearch,
                                   std::optional<dispatch::TimePoint> openTime,
                                   OpenItemAnalyticsEvent::Control control) const {
    cancelledListener->switcherShouldClose(true);

    if (const auto* windowItem = dynamic_cast<const WindowMixedListDataItem*>(item.get())) {
        windowRaiser->raise(*windowItem->window, whenNothingWasRaised());
        // Recorded as soon as the raise is requested, because its outcome arrives only later
        // through the callback.
        recordsWindowFocus->recordFocus(*windowItem->window);
        track(OpenItemAnalyticsEvent::ItemType::window, source, isFromSearch, openTime, control);
        return;
    }
    if (const auto* applicationItem = dynamic_cast<const InstalledApplicationMixedListDataItem*>(item.get())) {
        const auto result = platform::workspace::launchApplication(applicationItem->installedApplication.url,
                                                                   platform::workspace::launchAsync, {});
        if (!result.application) {
            if (log) {
                log->error(
                    [&] {
                        return "Launching the application yielded no running application; nothing opened. url=" +
                               applicationItem->installedApplication.url + " error=" + result.error;
                    },
                    "show(item:source:isFromSearch:openTime:control:)");
            }
            // Called directly, without a hop to the main queue, as show already runs on the main
            // thread.
            cancelledListener->switcherChoiceActivatedNothing();
            return;
        }
        track(OpenItemAnalyticsEvent::ItemType::application, source, isFromSearch, openTime, control);
        return;
    }
    if (const auto* tabItem = dynamic_cast<const TabMixedListDataItem*>(item.get())) {
        showTabAction->windowRaiser->raise(tabItem->window, whenNothingWasRaised());
        // The closure holds its own copies of the action and the tab, so the press does not depend
        // on the item or this shower still existing.
        showTabAction->queue->async([action = showTabAction, tab = tabItem->tab] { action->press(tab); });
        track(OpenItemAnalyticsEvent::ItemType::tab, source, isFromSearch, openTime, control);
    }
}

WindowRaiser::RaiseDone MixedListDataItemShower::whenNothingWasRaised() const {
    // Captures the listener instead of this, so the callback stays valid after the shower is gone.
    return [listener = cancelledListener](bool raised) {
        if (raised) {
            return;
        }
        // The raise may report from its own queue, while the listener belongs to the main thread.
        dispatch::Queue::main()->async([listener] { listener->switcherChoiceActivatedNothing(); });
    };
}

void MixedListDataItemShower::track(OpenItemAnalyticsEvent::ItemType itemType,
                                    std::optional<SwitcherType> source,
                                    bool isFromSearch,
                                    std::optional<dispatch::TimePoint> openTime,
                                    OpenItemAnalyticsEvent::Control control) const {
    // Stays empty without an open time, so the event carries no duration instead of a zero. Opened
    // at 10.0 s and chosen at 12.5 s gives 2.5.
    std::optional<double> duration;
    if (openTime) {
        duration = dispatch::toSeconds(dispatch::now() - *openTime);
    }
    analyticsEventTracker->track(
        std::make_shared<OpenItemAnalyticsEvent>(itemType, source, isFromSearch, duration, control));
}

}  // namespace velmar
