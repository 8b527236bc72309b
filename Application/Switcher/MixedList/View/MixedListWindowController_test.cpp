/*
 * Drives a real controller on a headless desktop through a harness and checks window state, key
 * status and the analytics it records. Hiding happens inside the call, so tests check it at once,
 * while giving key status back is queued on the main queue and shows only after settle(). Tests
 * end a showing either by closing it or by activating Notes, which makes the switcher window
 * resign key and so reach the abandon logic.
 */
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"

#include <gtest/gtest.h>

#include "Application/Switcher/MixedList/Analytics/AbandonSwitcherAnalyticsEvent.h"
#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Workspace/Workspace.h"

namespace velmar {
namespace {

using platform::events::EventType;
using platform::ui::Event;

class SwitcherWindowTest : public platform::headless::HeadlessDesktopTest {
protected:
    SwitcherWindowTest() {
        notes = launchApp("Notes", {"Shopping"}, false);
        mail = launchApp("Mail", {"Inbox", "Draft"});
        for (std::size_t i = 0; i < mail.windows.size(); ++i) {
            // Only Mail's windows enter the store, which leaves Notes as an outside application to
            // activate. Titles are paired by index, so this relies on mail.windows keeping the
            // launch order: 0 is Inbox, 1 is Draft.
            harness.fakeStore->pairs.emplace_back(testing::process(mail.pid, "Mail"),
                                                  testing::window(mail.pid, mail.windows[i], i == 0 ? "Inbox" : "Draft"));
        }
        settle();
    }

    std::shared_ptr<MixedListViewModel> open(SwitcherType type = SwitcherType::cycle(CycleDirection::next)) {
        auto model = harness.makeViewModel(type, type.isPanel() ? InitialAction::none : InitialAction::nextWindow);
        harness.open(model);
        // Queued work runs here, after the new showing. A hand-back left over from an earlier
        // close(false) is therefore judged against the newer switcher.
        settle();
        return model;
    }

    std::vector<std::string> events() { return harness.analytics->names(); }
    std::vector<std::shared_ptr<const AbandonSwitcherAnalyticsEvent>> abandons() {
        return harness.analytics->eventsOfType<AbandonSwitcherAnalyticsEvent>();
    }
    std::optional<Pid> frontmost() {
        auto app = platform::workspace::frontmostApplication();
        return app ? std::optional<Pid>(app->processIdentifier()) : std::nullopt;
    }

    LaunchedApp notes;
    LaunchedApp mail;
    testing::views::SwitcherViewHarness harness;
};

TEST_F(SwitcherWindowTest, TheWindowIsSetUpOnceAsATransparentOverlay) {
    auto& window = *harness.window;
    EXPECT_FALSE(window.isReleasedWhenClosed());
    EXPECT_FALSE(window.isOneShot());
    EXPECT_EQ(window.collectionBehavior(),
              platform::ui::collection::fullScreenAuxiliary | platform::ui::collection::moveToActiveSpace);
    EXPECT_EQ(window.level(), platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::overlay));
    EXPECT_FALSE(window.isOpaque());
    EXPECT_EQ(window.backgroundColor(), platform::Color::clear());
    EXPECT_EQ(window.styleMask(), platform::ui::style::borderless);
    EXPECT_EQ(window.accessibilityRole(), "AXUnknown");
    EXPECT_EQ(window.accessibilitySubrole(), "AXDialog");
    EXPECT_TRUE(window.hasShadow());
    // The delegate is set in windowDidLoad(), not in the constructor, so this also shows that the
    // load step has run.
    EXPECT_EQ(window.delegate(), harness.windowController);
}

TEST_F(SwitcherWindowTest, AChoiceHidesAtOnceAndSendsNoAbandonWhenKeyStatusLeaves) {
    auto model = open();
    // Set by hand so that the false expected below can only come from the close.
    harness.cycleActiveTracker->cycleActive = true;
    model->switchToSelected(OpenItemAnalyticsEvent::Control::keyboardRelease);
    EXPECT_EQ(harness.window->alphaValue(), 0.0);
    EXPECT_FALSE(harness.cycleActiveTracker->cycleActive);
    settle();
    // Any hand-back queued by a cancelling close has run by now and done nothing, because
    // actionComplete_ was already true.
    EXPECT_TRUE(harness.window->isKeyWindow()) << "a choice leaves key status to the raised window's application";

    desktop.activate(notes.pid);
    settle();
    EXPECT_FALSE(harness.window->isKeyWindow());
    EXPECT_EQ(abandons().size(), 0u);
    // Resigning key reads the flag first, to skip the event, and then clears it together with the
    // type for the next showing.
    EXPECT_FALSE(harness.windowController->actionComplete());
    EXPECT_FALSE(harness.windowController->switcherType.has_value());
}

TEST_F(SwitcherWindowTest, ACancelGivesKeyStatusBackAndSendsOneAbandonEvent) {
    open();
    EXPECT_TRUE(harness.window->isKeyWindow());
    EXPECT_EQ(harness.viewController->handleKeyDown(Event::keyDown(53, 0, harness.window)), std::nullopt);
    EXPECT_EQ(harness.window->alphaValue(), 0.0);
    // Runs the queued hand-back: Mail is activated, this program deactivates, and the resulting
    // resign sends the abandon event.
    settle();

    EXPECT_FALSE(harness.window->isKeyWindow()) << "the invisible switcher no longer takes keystrokes";
    EXPECT_FALSE(platform::ui::Application::shared()->isActive());
    EXPECT_EQ(frontmost(), mail.pid) << "the application that was active gets key status back";
    ASSERT_EQ(abandons().size(), 1u);
    EXPECT_EQ(abandons()[0]->switcherType, SwitcherType::cycle(CycleDirection::next));
    // A present false means the model was alive and not searching; without a model the value would
    // be empty.
    EXPECT_EQ(abandons()[0]->isFromSearch, false);
    EXPECT_TRUE(abandons()[0]->openDuration.has_value());

    // Later activations of other applications send nothing more.
    desktop.activate(notes.pid);
    settle();
    EXPECT_EQ(abandons().size(), 1u);
}

TEST_F(SwitcherWindowTest, ACancelFollowedAtOnceByANewOpeningReportsOnlyTheNewSwitcher) {
    open();
    harness.windowController->close(false);
    // Opens before the queued hand-back can run. If the close captured showing 1, the counter is 2
    // when the block runs, so it returns and the new switcher keeps key status.
    open(SwitcherType::panel());
    EXPECT_TRUE(harness.window->isKeyWindow());
    EXPECT_EQ(abandons().size(), 0u);

    desktop.activate(notes.pid);
    settle();
    ASSERT_EQ(abandons().size(), 1u);
    EXPECT_EQ(abandons()[0]->switcherType, SwitcherType::panel());
}

TEST_F(SwitcherWindowTest, LosingKeyStatusWithoutAnOpeningStampSendsTheEventWithoutTypeOrDuration) {
    open();
    harness.windowController->switcherType.reset();
    harness.windowController->openTime.reset();
    // The controller holds the model only weakly, so the view controller's reference is dropped
    // along with that weak one.
    harness.viewController->viewModel.reset();
    harness.windowController->discoversIfSearching.reset();
    desktop.activate(notes.pid);
    settle();
    ASSERT_EQ(abandons().size(), 1u);
    EXPECT_FALSE(abandons()[0]->switcherType.has_value());
    EXPECT_FALSE(abandons()[0]->openDuration.has_value());
    EXPECT_FALSE(abandons()[0]->isFromSearch.has_value());
}

TEST_F(SwitcherWindowTest, TheFirstMouseMovementOverAShownSwitcherEnablesHoverOnceAndHidingDisablesIt) {
    std::vector<bool> values;
    // Declared after values, so it is destroyed first and the subscription ends before the vector
    // it writes to.
    rx::DisposeBag bag;
    harness.trackingAreaEnabledSubject.asObservable().subscribe([&](const bool& v) { values.push_back(v); }).disposed(bag);
    open();
    EXPECT_TRUE(harness.window->acceptsMouseMovedEvents());
    harness.window->mouseMovedTo({100, 100});
    // The first movement switched off moved events, so this one adds no second true.
    harness.window->mouseMovedTo({120, 100});
    EXPECT_EQ(values, std::vector<bool>{true});
    EXPECT_FALSE(harness.window->acceptsMouseMovedEvents());
    // Closing as a choice queues no hand-back, so the single false comes from close() itself.
    harness.windowController->close(true);
    EXPECT_EQ(values, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace velmar
