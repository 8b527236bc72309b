/*
 * Checks what happens when the accessibility permission is withdrawn and comes back, on a
 * simulated desktop with a clock the tests move by hand. The first fixture drives the listener
 * directly and counts events, displays and restarts. The second runs whole window tracking and
 * compares the stored windows before and after a loss. In both, reported work runs when the test
 * settles, and polling ticks run when it advances the time.
 */
#include <gtest/gtest.h>

#include "Application/Testing/WindowTrackingTest.h"
#include "Application/Util/AXPermissionChecker.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Application/Util/TimedPermissionChecker.h"
#include "Frameworks/Analytics/Events/APIDisabledAnalyticsEvent.h"
#include "Frameworks/Analytics/Events/APIEnabledAnalyticsEvent.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using analytics::APIDisabledAnalyticsEvent;
using analytics::APIEnabledAnalyticsEvent;

// Shows and dismisses by counting.
class CountingDisplayer final : public APIDisabledErrorDisplayer {
public:
    void show() override { ++shows; }
    void dismiss() override { ++dismissals; }
    int shows = 0;
    int dismissals = 0;
};

// Wires a real listener and a real two-second poll to a counting displayer, a test starter and a
// recording tracker, so that each effect of a loss can be counted.
class PermissionLossTest : public platform::headless::HeadlessDesktopTest {
protected:
    std::shared_ptr<AccessibilityAPIDisabledListener> makeListener() {
        return std::make_shared<AccessibilityAPIDisabledListener>(
            starter, displayer,
            std::make_shared<TimedPermissionChecker>(
                2.0, rx::SerialDispatchQueueScheduler::make("windowTrackerScheduler"),
                std::make_shared<AXPermissionChecker>()),
            tracker);
    }
    std::size_t disabledEvents() { return tracker->eventsOfType<APIDisabledAnalyticsEvent>().size(); }
    std::size_t enabledEvents() { return tracker->eventsOfType<APIEnabledAnalyticsEvent>().size(); }

    std::shared_ptr<testing::TestWindowTrackerStarter> starter =
        std::make_shared<testing::TestWindowTrackerStarter>();
    std::shared_ptr<CountingDisplayer> displayer = std::make_shared<CountingDisplayer>();
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> tracker =
        std::make_shared<analytics::RecordingAnalyticsEventTracker>();
    // Must stay the last member: members are initialised in declaration order, and makeListener()
    // copies the three pointers above.
    std::shared_ptr<AccessibilityAPIDisabledListener> listener = makeListener();
};

// Five reports come in before any queued work is settled, and together they must count as a single
// loss.
TEST_F(PermissionLossTest, ABurstOfReportsDuringOneLossIsOneEventOneDisplayAndOnePoll) {
    desktop.revokeAccessibility();
    for (int i = 0; i < 5; ++i) {
        listener->handleAPIDisabled();
    }
    settle();
    EXPECT_EQ(disabledEvents(), 1u);
    EXPECT_EQ(displayer->shows, 1);
    EXPECT_TRUE(listener->disabled());
    // Thirty seconds hold fifteen two-second checks. All of them find the permission still
    // missing, so tracking must not be restarted.
    advance(30);
    EXPECT_EQ(starter->startCount, 0);
    EXPECT_EQ(dispatch::pendingTimedCount(), 1u) << "one poll, checking every 2 s";
}

// The desktop is never revoked here, so the very first check succeeds. No time is advanced, which
// shows that this check does not wait for the first two-second tick.
TEST_F(PermissionLossTest, APermissionBackAtTheFirstCheckRecoversAtOnce) {
    listener->handleAPIDisabled();  // the permission was withdrawn and granted again quickly
    settle();
    EXPECT_EQ(starter->startCount, 1);
    EXPECT_EQ(displayer->dismissals, 1);
    // Asserted because the next expectation reads the first event.
    ASSERT_EQ(enabledEvents(), 1u);
    EXPECT_EQ(tracker->eventsOfType<APIEnabledAnalyticsEvent>()[0]->source(),
              APIEnabledAnalyticsEvent::Source::recovery);
    EXPECT_FALSE(listener->disabled());
}

// Ticks fall at 2, 4 and 6 s. The permission returns at 5 s, between two ticks, so nothing may
// happen at 5.9 s and the restart must come at 6 s.
TEST_F(PermissionLossTest, APermissionBackAfterFiveSecondsIsFoundAtTheNextTwoSecondTick) {
    desktop.revokeAccessibility();
    listener->handleAPIDisabled();
    settle();
    advance(5.0);
    desktop.grantAccessibility();
    advance(0.9);
    EXPECT_EQ(starter->startCount, 0);
    advance(0.1);  // the tick at 6 s
    EXPECT_EQ(starter->startCount, 1);
}

// After a recovery the listener must accept a new report as a new loss, so each counter ends at
// two instead of the second report being swallowed as part of the first burst.
TEST_F(PermissionLossTest, ASecondLossAfterRecoveryStartsANewCycle) {
    desktop.revokeAccessibility();
    listener->handleAPIDisabled();
    settle();
    desktop.grantAccessibility();
    // One full interval, enough for the first tick after the failed initial check to see the
    // permission.
    advance(2.0);
    desktop.revokeAccessibility();
    listener->handleAPIDisabled();
    settle();
    EXPECT_EQ(disabledEvents(), 2u);
    EXPECT_EQ(displayer->shows, 2);
    desktop.grantAccessibility();
    advance(2.0);
    EXPECT_EQ(starter->startCount, 2);
    EXPECT_EQ(enabledEvents(), 2u);
}

// The permission is granted after the release, so a poll that outlived its listener would find it
// within ten seconds and restart tracking. The pending count also shows that no timer is left
// behind.
TEST_F(PermissionLossTest, ReleasingTheListenerDuringALossStopsThePoll) {
    desktop.revokeAccessibility();
    listener->handleAPIDisabled();
    settle();
    listener.reset();
    desktop.grantAccessibility();
    advance(10.0);
    EXPECT_EQ(starter->startCount, 0);
    EXPECT_EQ(dispatch::pendingTimedCount(), 0u);
}

// Uses the checker alone, without the listener. With the permission present from the start, the
// ten seconds leave room for five more ticks, and none of them may emit a second value.
TEST_F(PermissionLossTest, ThePollEmitsOnceAndCompletes) {
    TimedPermissionChecker checker(2.0, rx::SerialDispatchQueueScheduler::make("poll"),
                                   std::make_shared<AXPermissionChecker>());
    int values = 0;
    bool completed = false;
    checker.observePermissionGranted().subscribe([&](const rx::Unit&) { ++values; }, {},
                                                 [&] { completed = true; });
    settle();
    advance(10.0);
    EXPECT_EQ(values, 1);
    EXPECT_TRUE(completed);
}

class PermissionRecoveryTest : public testing::WindowTrackingTest {};

// Covers the whole path: changes made during the loss go unseen, the poll notices the return, and
// the restart reads the windows afresh.
TEST_F(PermissionRecoveryTest, TrackingCatchesUpWithWhatChangedDuringTheLoss) {
    auto app = launchApp("Editor", {"Doc"});
    startTracking();
    desktop.revokeAccessibility();
    auto created = openWindow(app.pid, "Opened during the loss");
    desktop.retitleWindow(app.windows[0], "Retitled during the loss");
    settleFully();
    // The store still shows the state before the loss: the old title, and no entry for the window
    // opened since.
    EXPECT_EQ(stored(app.pid), (std::vector<std::string>{entry(app.windows[0], "Doc")}));
    EXPECT_EQ(tracking.analytics->eventsOfType<APIDisabledAnalyticsEvent>().size(), 1u);

    desktop.grantAccessibility();
    advance(2.0);  // the poll finds it; the starter starts tracking again
    settleFully();
    EXPECT_EQ(tracking.starter->startCount, 1);
    // The known window keeps its place with its new title, and the missed one follows it.
    EXPECT_EQ(stored(app.pid), (std::vector<std::string>{entry(app.windows[0], "Retitled during the loss"),
                                                         entry(created, "Opened during the loss")}));
    EXPECT_EQ(tracking.analytics->eventsOfType<APIEnabledAnalyticsEvent>().size(), 1u);

    // And from then on as after one start.
    desktop.retitleWindow(created, "Later");
    desktop.closeWindow(app.windows[0]);
    settle();
    EXPECT_EQ(stored(app.pid), (std::vector<std::string>{entry(created, "Later")}));
    // Only the window closed just now counts as removed; the restart itself must not report any.
    EXPECT_EQ(removed.size(), 1u);
    // Observers kept from the first start in addition to the new ones would push this count up.
    EXPECT_EQ(desktop.liveObserverCount(), 2u + 2u);
}

}  // namespace
}  // namespace velmar
