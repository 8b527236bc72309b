/*
 * Checks how the tracking objects are wired together: which services the resolver hands out as one
 * shared instance, which it makes anew, and under which labels their queues run. A second test
 * follows a recorded focus through the resolved service into the order of windows.
 */
#include <gtest/gtest.h>

#include "Application/Model/RecordsWindowFocus.h"
#include "Application/Model/ShowTabAction.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Testing/WindowTrackingTest.h"
#include "Support/DI/Resolver.h"

namespace velmar {
namespace {

class WindowTrackingCompositionTest : public testing::WindowTrackingTest {};

TEST_F(WindowTrackingCompositionTest, SharedServicesAreSharedAndRaisersAreMadePerResolution) {
    di::Resolver& resolver = tracking.resolver();
    // Both sides are converted to the same base pointer, so the comparison asks whether they are
    // one object.
    EXPECT_EQ(resolver.resolve<SortedWindowDataStore>("lastFocusWindowDataStore").get(),
              static_cast<SortedWindowDataStore*>(tracking.lastFocusWindowDataStore.get()));
    EXPECT_EQ(resolver.resolve<rx::Scheduler>("timedPermissionCheckerScheduler"),
              resolver.resolve<rx::Scheduler>());
    EXPECT_EQ(resolver.resolve<rx::Scheduler>("workspaceChangeObserverScheduler"),
              resolver.resolve<rx::Scheduler>());
    EXPECT_EQ(resolver.resolve<WindowDataStoreController>(), tracking.controller);

    auto first = resolver.resolve<WindowRaiser>();
    auto second = resolver.resolve<WindowRaiser>();
    EXPECT_NE(first, second);
    // Different raisers must also have different queues, although both queues carry the same
    // label.
    EXPECT_NE(first->queue(), second->queue());
    EXPECT_EQ(first->queue()->label(), "MixedListSwitcher.raiserQueue");
    EXPECT_EQ(first->accessibilityAPI()->accessibilityAPIDisabledListener(),
              tracking.accessibilityAPIDisabledListener);
    EXPECT_EQ(resolver.resolve<ShowTabAction>()->queue->label(), "MixedListSwitcher.showTabActionQueue");
}

TEST_F(WindowTrackingCompositionTest, RecordedFocusReachesTheOrderThatTheSwitcherReads) {
    auto editor = launchApp("Editor", {"A", "B"});
    startTracking();
    // B has to be last beforehand; otherwise its place at the front below would prove nothing
    // about recordFocus.
    ASSERT_EQ(order().back(), entry(editor.windows[1], "B")) << "the window behind on screen";
    auto records = tracking.resolver().resolve<RecordsWindowFocus>();
    // value() throws when the store does not hold the window, so a missing record fails here and
    // not in the comparison.
    records->recordFocus(tracking.windowDataStore->latestWindow(editor.pid, editor.windows[1]).value());
    EXPECT_EQ(order().front(), entry(editor.windows[1], "B"));
}

}  // namespace
}  // namespace velmar
