/*
 * Runs the shower against a headless desktop and checks what each kind of choice leaves behind:
 * accessibility actions on the desktop, close requests, focus records, log entries and analytics
 * events. The harness supplies the collaborators and collects what they receive, and it lives as
 * long as one test, so its counts add up over several choices. Raises and tab presses run on
 * queues, so a test must call settle() before it looks at their effects, whereas closing, focus
 * recording and a launch's failure can be checked straight after show().
 */
#include "Application/Switcher/MixedList/MixedListDataItemShower.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/Testing/ViewModelHarness.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace velmar {
namespace {

using Control = OpenItemAnalyticsEvent::Control;

// An entry of none of the switcher's kinds.
struct OtherItem final : MixedListDataItem {
    // The base types leave these four methods pure virtual; their values do not matter here, since
    // show() goes by the concrete type.
    std::string title() const override { return "other"; }
    SearchableAttributes searchableAttributes() const override { return {}; }
    double weight() const override { return 1; }
    double bonus() const override { return 0; }
};

class MixedListDataItemShowerTest : public platform::headless::HeadlessDesktopTest {
protected:
    MixedListDataItemShowerTest() {
        // Notes how many focus records exist at the moment of closing. That number shows the order
        // of the two steps, which the final state alone could not.
        harness.closeListener->onClose = [this](bool) {
            steps.push_back("close; focus records " + std::to_string(harness.focus->windows.size()));
        };
    }
    // Builds a new shower on each call over the same harness, so results accumulate across calls.
    // The initialisers follow the field order of the struct, and the tab action shares the one
    // raiser with the shower.
    MixedListDataItemShower shower() {
        return MixedListDataItemShower{
            harness.raiser,
            std::make_shared<ShowTabAction>(ShowTabAction{dispatch::Queue::concurrent("MixedListSwitcher.showTabActionQueue"),
                                                          harness.api, harness.raiser}),
            harness.closeListener, harness.tracker, harness.focus, harness.log};
    }
    // Counts by action name alone, whichever application received it, so a test that needs an
    // exact number clears the desktop's records first.
    int performed(const std::string& action) {
        int count = 0;
        for (const auto& performed : desktop.records().performedActions) {
            count += performed.action == action ? 1 : 0;
        }
        return count;
    }

    testing::ViewModelHarness harness;
    std::vector<std::string> steps;
};

TEST_F(MixedListDataItemShowerTest, AWindowIsClosedOverThenRaisedAndRecordedWithOneEvent) {
    auto app = launchApp("Editor", {"One", "Two"});
    auto item = std::make_shared<WindowMixedListDataItem>(
        std::make_shared<const Process>(testing::process(app.pid, "Editor")),
        testing::window(app.pid, app.windows[1], "Two"));
    // Drops whatever the launch itself caused, so the counts below come from show() alone.
    desktop.clearRecords();

    shower().show(item, SwitcherType::panel(), true, dispatch::now(), Control::keyboardEnter);
    // Zero focus records at closing means the close request came before recordFocus.
    EXPECT_EQ(steps, (std::vector<std::string>{"close; focus records 0"}));
    // Checked before settle() on purpose: the queued raise need not have run yet, but the record
    // is already there.
    EXPECT_EQ(harness.focus->windows, (std::vector<WindowID>{app.windows[1]})) << "recorded without waiting for the raise";
    settle();

    EXPECT_EQ(performed("AXRaise"), 1);
    EXPECT_EQ(harness.tracker->names(), (std::vector<std::string>{"open_item_window"}));
    // One entry, true: the switcher was closed once, as completed.
    EXPECT_EQ(harness.closeListener->closes, (std::vector<bool>{true}));
}

TEST_F(MixedListDataItemShowerTest, ATabIsPressedAfterAskingForItsWindowAndRecordsNoFocus) {
    auto app = launchApp("Browser", {"Page"});
    // The tab has a title different from its window's, and both belong to the same process and
    // window id.
    auto item = std::make_shared<TabMixedListDataItem>(std::make_shared<const Process>(testing::process(app.pid, "Browser")),
                                                       testing::window(app.pid, app.windows[0], "Page"),
                                                       testing::tab(app.pid, app.windows[0], "News"));
    desktop.clearRecords();
    shower().show(item, SwitcherType::panel(), false, std::nullopt, Control::mouseClick);
    settle();
    // One raise for the window and one press for the tab; the press alone would not bring the
    // window forward.
    EXPECT_EQ(performed("AXRaise"), 1);
    EXPECT_EQ(performed("AXPress"), 1);
    EXPECT_TRUE(harness.focus->windows.empty());
    ASSERT_EQ(harness.tracker->count(), 1u);
    EXPECT_EQ(harness.tracker->attributes()[0].name, "open_item_tab");
    // No open time was passed, so the event must have no duration measurement at all, not one of
    // zero.
    EXPECT_TRUE(harness.tracker->attributes()[0].customMeasurements.empty());
}

// A launch that yields no running application opened nothing: it is logged and no open-item event
// is sent; a launch that works is reported.
TEST_F(MixedListDataItemShowerTest, OnlyALaunchThatYieldsARunningApplicationIsReportedAsOpened) {
    // Nothing was installed at this location, so the launch yields no application.
    auto missing = std::make_shared<InstalledApplicationMixedListDataItem>(
        InstalledApplication{"file:///Applications/Gone.app/", "Gone"});
    shower().show(missing, SwitcherType::panel(), false, std::nullopt, Control::keyboardEnter);
    // The switcher closes even though the launch fails, because closing comes before the attempt.
    // No settle() is needed, as the failure is known when show() returns.
    EXPECT_EQ(harness.closeListener->closes, (std::vector<bool>{true}));
    EXPECT_EQ(harness.tracker->count(), 0u);
    EXPECT_TRUE(harness.log->contains(logging::Level::error, "url=file:///Applications/Gone.app/"));

    // The spec sets just a name; the launch below finds the application under /Applications with
    // that name.
    platform::headless::ApplicationSpec calculator;
    calculator.name = "Calculator";
    desktop.installApplication(calculator);
    auto installed = std::make_shared<InstalledApplicationMixedListDataItem>(
        InstalledApplication{"file:///Applications/Calculator.app/", "Calculator"});
    shower().show(installed, SwitcherType::panel(), false, std::nullopt, Control::keyboardEnter);
    settle();
    // The count was 0 after the failed launch, so this single name belongs to the second choice.
    EXPECT_EQ(harness.tracker->names(), (std::vector<std::string>{"open_item_application"}));
}

// A choice that brings nothing to the front tells the switcher, so that it gives key status back;
// one that raises its window, or launches its application, does not.
TEST_F(MixedListDataItemShowerTest, AChoiceThatActivatesNothingSaysSo) {
    auto app = launchApp("Editor", {"One"});
    auto window = std::make_shared<WindowMixedListDataItem>(
        std::make_shared<const Process>(testing::process(app.pid, "Editor")),
        testing::window(app.pid, app.windows[0], "One"));
    // The same window item is used again after its application quits, so the two outcomes differ
    // only in whether the process is still there.
    shower().show(window, SwitcherType::panel(), false, std::nullopt, Control::keyboardEnter);
    settle();
    EXPECT_EQ(harness.closeListener->choicesThatActivatedNothing, 0) << "a raised window";

    desktop.quit(app.pid);
    settle();
    shower().show(window, SwitcherType::panel(), false, std::nullopt, Control::keyboardEnter);
    // The callback has not reached the listener yet: the raise runs on its own queue and then
    // posts to the main queue. settle() drains both, and the count goes from 0 to 1.
    EXPECT_EQ(harness.closeListener->choicesThatActivatedNothing, 0) << "known only once the raise ran";
    settle();
    EXPECT_EQ(harness.closeListener->choicesThatActivatedNothing, 1) << "the window's application is gone";

    auto browser = launchApp("Browser", {"Page"});
    auto tab = std::make_shared<TabMixedListDataItem>(std::make_shared<const Process>(testing::process(browser.pid, "Browser")),
                                                      testing::window(browser.pid, browser.windows[0], "Page"),
                                                      testing::tab(browser.pid, browser.windows[0], "News"));
    // Quitting before the choice makes the tab's window raise fail; the count is cumulative, so it
    // moves from 1 to 2.
    desktop.quit(browser.pid);
    settle();
    shower().show(tab, SwitcherType::panel(), false, std::nullopt, Control::keyboardEnter);
    settle();
    EXPECT_EQ(harness.closeListener->choicesThatActivatedNothing, 2) << "a tab of a window that is gone";

    auto missing = std::make_shared<InstalledApplicationMixedListDataItem>(
        InstalledApplication{"file:///Applications/Gone.app/", "Gone"});
    // This path calls the listener without a raise callback and takes the count from 2 to 3.
    shower().show(missing, SwitcherType::panel(), false, std::nullopt, Control::keyboardEnter);
    settle();
    EXPECT_EQ(harness.closeListener->choicesThatActivatedNothing, 3) << "a failed launch";
}

TEST_F(MixedListDataItemShowerTest, AnEntryOfAnotherKindOnlyClosesTheSwitcher) {
    // Each of the three casts fails for this type, so show() reaches its end after the close
    // request.
    shower().show(std::make_shared<OtherItem>(), SwitcherType::panel(), false, std::nullopt, Control::mouseClick);
    settle();
    EXPECT_EQ(harness.closeListener->closes, (std::vector<bool>{true}));
    EXPECT_EQ(harness.tracker->count(), 0u);
    EXPECT_TRUE(harness.focus->windows.empty());
}

}  // namespace
}  // namespace velmar
