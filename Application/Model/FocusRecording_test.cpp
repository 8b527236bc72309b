/*
 * Checks how focus and activation events reorder the recorded windows and applications on a
 * simulated desktop. A test launches applications, starts tracking, causes one event, lets the
 * queued work settle and then compares the orders. Windows and applications are ordered
 * separately, so several tests check that one order moves while the other stays. The application
 * launched last starts in front unless it is launched without activation.
 */
#include <gtest/gtest.h>

#include "Application/Model/ActiveApplicationChangeLastFocusController.h"
#include "Application/Model/FocusedWindowChangeLastFocusController.h"
#include "Application/Testing/WindowTrackingTest.h"
#include "Platform/Accessibility/Accessibility.h"
#include "Platform/Workspace/NotificationCenter.h"

namespace velmar {
namespace {

using platform::Value;
using platform::headless::WindowSpec;

class FocusRecordingTest : public testing::WindowTrackingTest {
protected:
    // Reads the application order straight from the store, most recent first, to set against the
    // window order from order().
    std::vector<Pid> applicationOrder() {
        return tracking.lastFocusWindowDataStore->sortedProcessIdentifiers();
    }
};

TEST_F(FocusRecordingTest, FocusingAWindowMovesItToTheFrontButNotItsApplication) {
    auto editor = launchApp("Editor", {"A", "B"});
    auto mail = launchApp("Mail", {"Inbox"});
    startTracking();
    ASSERT_EQ(applicationOrder().front(), mail.pid);
    // Guards the test's premise: if B were already in front, raising it would prove nothing.
    ASSERT_NE(order().front(), entry(editor.windows[1], "B"));

    // Raised through accessibility: B becomes the editor's focused window, the editor stays inactive.
    platform::ax::performAction(windowElement(editor.windows[1]), "AXRaise");
    settle();
    EXPECT_EQ(order().front(), entry(editor.windows[1], "B"));
    EXPECT_EQ(applicationOrder().front(), mail.pid);
}

// The palette has a floating subrole and no close button. The order must stay equal to the one
// read before it opened, so it is neither added nor moved.
TEST_F(FocusRecordingTest, AFocusedWindowThatTheFilterRejectsRecordsNothing) {
    auto editor = launchApp("Editor", {"A"});
    startTracking();
    const auto before = order();
    desktop.openWindow(editor.pid,
                       WindowSpec{.title = "Palette", .subrole = "AXFloatingWindow", .closeButton = false});
    settleFully();
    EXPECT_EQ(order(), before);
}

// Mail is in front at first, so both the editor and its window A have to overtake it for the
// checks to hold.
TEST_F(FocusRecordingTest, ActivationMovesTheApplicationThenItsFocusedWindow) {
    auto editor = launchApp("Editor", {"A", "B"});
    auto mail = launchApp("Mail", {"Inbox"});
    startTracking();
    // An order entry begins with the window number and a colon, so the text before the colon is
    // compared with Mail's window number.
    ASSERT_EQ(order().front().substr(0, order().front().find(':')), std::to_string(mail.windows[0]));

    desktop.activate(editor.pid);
    settle();
    EXPECT_EQ(applicationOrder().front(), editor.pid);
    EXPECT_EQ(order().front(), entry(editor.windows[0], "A"));
}

// An application with no window to focus must not move to the front of the application order
// either, although it is now the active one.
TEST_F(FocusRecordingTest, ActivatingAnApplicationWithoutAFocusedWindowChangesNothing) {
    auto editor = launchApp("Editor", {"A"});
    auto empty = launchApp("Empty", {}, /*activate=*/false);
    startTracking();
    const auto windows = order();
    const auto applications = applicationOrder();
    desktop.activate(empty.pid);
    settle();
    EXPECT_EQ(order(), windows);
    EXPECT_EQ(applicationOrder(), applications);
    (void)editor;
}

// The editor's focused-window attribute is made to return Mail's window, so application and window
// disagree. The editor still moves to the front of the applications.
TEST_F(FocusRecordingTest, AFocusedWindowThatIsNotStoredMovesOnlyTheApplication) {
    auto editor = launchApp("Editor", {"A"});
    auto mail = launchApp("Mail", {"Inbox"});
    startTracking();
    // The focused window reads as an element the store does not hold.
    desktop.setApplicationAttribute(editor.pid, "AXFocusedWindow", Value(windowElement(mail.windows[0])));
    const auto windows = order();
    desktop.activate(editor.pid);
    settle();
    EXPECT_EQ(applicationOrder().front(), editor.pid);
    EXPECT_EQ(order(), windows) << "window number of another application's window: not in this application";
}

// An equal observer count after the second start shows that the earlier subscription was released
// and not joined by another.
TEST_F(FocusRecordingTest, StartingTheActivationRecordingAgainReplacesItsSubscription) {
    launchApp("Editor", {"A"});
    startTracking();
    // Read after tracking has started, so the first subscription is already part of the count.
    const auto observers = platform::workspace::notificationCenter().observerCount();
    tracking.activeApplicationChangeLastFocusController->start();
    settle();
    EXPECT_EQ(platform::workspace::notificationCenter().observerCount(), observers);
}

// Quitting must release accessibility observers and also take both of the editor's windows out of
// the order.
TEST_F(FocusRecordingTest, FocusOfATerminatedApplicationNoLongerReachesTheStore) {
    auto editor = launchApp("Editor", {"A", "B"});
    startTracking();
    const auto focusObserversBefore = desktop.liveObserverCount();
    desktop.quit(editor.pid);
    settle();
    EXPECT_LT(desktop.liveObserverCount(), focusObserversBefore);
    EXPECT_TRUE(order().empty());
}

// A window manager gives a new window the focus as it opens it, and the person goes on to other
// windows at once: the focus can reach the order before the window does. The windows used after it
// stay in front of it.
TEST_F(FocusRecordingTest, ANewWindowFocusedBeforeItIsTakenUpStaysBehindTheWindowsUsedAfterIt) {
    auto alpha = launchApp("Alpha", {"A"});
    auto bravo = launchApp("Bravo", {"B"});
    startTracking();
    auto charlie = launchApp("Charlie", {}, /*activate=*/false);
    // No settling between opening the window and the three focus changes, so the focus can arrive
    // before the window is added. The last focused comes first: A, B, then C.
    const auto window = desktop.openWindow(charlie.pid, WindowSpec{.title = "C"});
    desktop.focusWindow(window);
    desktop.focusWindow(bravo.windows[0]);
    desktop.focusWindow(alpha.windows[0]);
    settleFully();
    EXPECT_EQ(order(), (std::vector<std::string>{entry(alpha.windows[0], "A"), entry(bravo.windows[0], "B"),
                                                 entry(window, "C")}));
}

}  // namespace
}  // namespace velmar
