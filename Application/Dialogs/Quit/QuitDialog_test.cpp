// The status menu and the quit dialog on the composed application: the menu's items and their
// enabling, the dialog's three choices with their events, the delayed end of the process, and an
// earlier dialog that stays usable while a newer one is shown.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "Application/Dialogs/Quit/DIDisplaysQuitDialog.h"
#include "Application/Dialogs/Quit/QuitDialogViewController.h"
#include "Application/StatusMenu.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Util/WindowTrackerStarter.h"
#include "Platform/UI/Controls/MenuItem.h"
#include "Platform/UI/Controls/StatusItem.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowController.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {
namespace {

using platform::ui::Application;

// Every test of this fixture calls compose() and then launch() before it uses a helper. The
// helpers keep nothing: each call reads the delegate, the menu or the recorded analytics again, so
// a result reflects the state at that moment.
class StatusMenuTest : public testing::ShellTest {
protected:
    std::shared_ptr<StatusMenu> menu() { return delegate->statusMenu(); }
    // Finds an item by its action, so a changed title does not disturb the tests. Null means that
    // no item of the menu sends that action.
    std::shared_ptr<platform::ui::MenuItem> item(const char* action) {
        for (const auto& candidate : menu()->items()) {
            if (candidate->action() == action) {
                return candidate;
            }
        }
        return nullptr;
    }
    // Opens the menu first, as a user would, and then picks the item. A failed ASSERT_TRUE leaves
    // just this helper; the calling test goes on with its next line.
    void choose(const char* action) {
        menu()->open();
        ASSERT_TRUE(menu()->choose(item(action))) << action;
    }
    std::vector<std::string> events() { return target->analytics->names(); }
    long eventCount(const std::string& name) {
        auto names = events();
        return std::count(names.begin(), names.end(), name);
    }
    // The menu holds its displayer through an interface; the cast reaches the list of open
    // windows. It gives null when another kind of displayer is in place.
    std::shared_ptr<DIDisplaysQuitDialog> quitDisplayer() {
        return std::dynamic_pointer_cast<DIDisplaysQuitDialog>(menu()->displaysQuitDialog);
    }
    // Index 0 is the dialog opened first among those still listed. at() throws for an index past
    // the end, so a missing dialog fails the test instead of reading stray memory.
    std::shared_ptr<QuitDialogViewController> dialog(std::size_t index) {
        return std::dynamic_pointer_cast<QuitDialogViewController>(
            quitDisplayer()->openWindowControllers().at(index)->window()->contentViewController());
    }
};

TEST_F(StatusMenuTest, OffersEverySixActionsSendingThemToTheMenu) {
    compose();
    launch();
    for (const char* action :
         {"preferencesSelected:", "aboutSelected:", "feedbackSelected:", "checkForUpdatesSelected:",
          "reportExtraneousWindowSelected:", "quitSelected:"}) {
        SCOPED_TRACE(action);
        // Stops the test at a missing item, because the next line dereferences the result.
        ASSERT_NE(item(action), nullptr);
        EXPECT_EQ(item(action)->target(), menu());
    }
    choose("checkForUpdatesSelected:");
    EXPECT_EQ(target->updateChecks(), 1);
    choose("feedbackSelected:");
    // An ASSERT, since front() below needs at least one recorded completion.
    ASSERT_EQ(target->feedbackDisplayer->displayCount, 1);
    EXPECT_FALSE(target->feedbackDisplayer->completions.front())
        << "the menu's feedback passes no completion";
}

TEST_F(StatusMenuTest, TheReportItemIsDisabledUntilTrackingHasStarted) {
    desktop.setAccessibilityTrusted(false);
    compose();
    launch();  // a first launch without the permission: onboarding, no tracking
    menu()->open();
    EXPECT_FALSE(item("reportExtraneousWindowSelected:")->isEnabled());
    EXPECT_TRUE(item("preferencesSelected:")->isEnabled());
    // Starts the tracker directly while the permission is still refused, so the change seen below
    // comes from tracking itself.
    delegate->assembler().resolver().resolve<WindowTrackerStarter>()->start();
    settleFully();
    // The menu is opened again before the item is read; the test does not ask that a menu already
    // open should change.
    menu()->open();
    EXPECT_TRUE(item("reportExtraneousWindowSelected:")->isEnabled());
}

TEST_F(StatusMenuTest, WithoutAFeedbackDisplayerTheFeedbackItemIsHiddenAtEveryRefresh) {
    compose({.withFeedbackDisplayer = false});
    launch();
    EXPECT_EQ(menu()->feedbackDisplayer, nullptr);
    EXPECT_NE(menu()->checksForUpdates, nullptr);
    // Two rounds show that a second refresh does not bring the hidden item back.
    for (int refresh = 0; refresh < 2; ++refresh) {
        delegate->statusItem()->performClick();
        EXPECT_TRUE(item("feedbackSelected:")->isHidden());
    }
}

TEST_F(StatusMenuTest, TheQuitItemOpensAFloatingKeyDialogAndSendsOneEventAfterItIsShown) {
    compose();
    launch();
    choose("quitSelected:");
    auto controller = quitDisplayer()->windowController();
    ASSERT_NE(controller, nullptr);
    auto window = controller->window();
    EXPECT_EQ(window->title(), "Quit");
    EXPECT_EQ(window->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Application::shared()->keyWindow(), window);
    // Exactly one: an event sent both on opening and on showing would count 2.
    EXPECT_EQ(eventCount("open_quit_dialog"), 1);
}

struct QuitChoiceCase {
    std::string name;
    const char* action;
    const char* event;
    // False for the feedback choice, whose dialog stays visible after the button is pressed.
    bool windowCloses;

    // Lets a failing case print its name in place of the raw bytes of the struct.
    friend void PrintTo(const QuitChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class QuitChoiceTest : public StatusMenuTest, public ::testing::WithParamInterface<QuitChoiceCase> {};

TEST_P(QuitChoiceTest, SendsItsEventAndEndsTheProcessOnlyAsItSays) {
    const auto& c = GetParam();
    compose();
    launch();
    choose("quitSelected:");
    // Taken before the choice is made, so that its visibility can still be read after the dialog
    // has closed.
    auto window = quitDisplayer()->windowController()->window();
    window->contentViewController()->perform(c.action, nullptr);
    EXPECT_EQ(events().back(), c.event);
    EXPECT_EQ(!window->isVisible(), c.windowCloses);
    // The clock stands at 2.4 after this step and at 2.6 after the next, so the end of the process
    // must fall between the two. For the other two choices the count is still 0 at 2.6.
    advance(2.4);
    EXPECT_EQ(Application::shared()->terminationCount(), 0) << "never at once";
    advance(0.2);
    bool justQuit = std::string(c.action) == "justQuitPressed:";
    EXPECT_EQ(Application::shared()->terminationCount(), justQuit ? 1 : 0);
    if (std::string(c.action) == "feedbackThenQuitPressed:") {
        ASSERT_EQ(target->feedbackDisplayer->completions.size(), 1u);
        // No time passes between this call and the check below: once feedback is closed the
        // process ends without a further delay, even though nothing was sent.
        target->feedbackDisplayer->completions.front()(false);  // closed without sending
        EXPECT_EQ(Application::shared()->terminationCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    QuitChoiceTest,
    ::testing::Values(QuitChoiceCase{"DoNotQuit", "doNotQuitPressed:", "quit_dialog_do_not_quit", true},
                      QuitChoiceCase{"JustQuit", "justQuitPressed:", "quit_dialog_just_quit", true},
                      QuitChoiceCase{"FeedbackThenQuit",
                                     "feedbackThenQuitPressed:", "quit_dialog_feedback_then_quit", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(StatusMenuTest, AnEarlierDialogStaysAliveAndWorksUntilItCloses) {
    compose();
    launch();
    choose("quitSelected:");
    // A weak pointer, so that the test itself does not keep the first controller alive and the
    // last check can see it go.
    std::weak_ptr<platform::ui::WindowController> first = quitDisplayer()->windowController();
    choose("quitSelected:");
    EXPECT_NE(quitDisplayer()->windowController(), first.lock());
    ASSERT_EQ(quitDisplayer()->openWindowControllers().size(), 2u);
    EXPECT_EQ(eventCount("open_quit_dialog"), 2);

    // This keeps the view controller to the end of the test, so the final check also shows that a
    // view controller does not hold its window controller.
    auto earlier = dialog(0);
    ASSERT_NE(earlier, nullptr);
    earlier->perform("doNotQuitPressed:", nullptr);
    EXPECT_EQ(events().back(), "quit_dialog_do_not_quit");
    ASSERT_EQ(quitDisplayer()->openWindowControllers().size(), 1u);
    choose("quitSelected:");  // a third: the closed first one is let go
    EXPECT_EQ(first.lock(), nullptr);
}

TEST(QuitDialogViewControllerTest, MadeFromAnArchiveStopsTheProcess) {
    // The statement runs in a child process, which is expected to die with this message on its
    // error output. The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(QuitDialogViewController(platform::ui::Coder("QuitDialogViewController")),
                 "init\\(coder:\\) has not been implemented");
}

}  // namespace
}  // namespace velmar
