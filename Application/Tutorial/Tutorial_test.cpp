// The tutorial against the live switcher of the composed application: its window, the three lessons
// worked with the real hotkeys, the end page and its install choice, the abandon button, and a
// second start while the tutorial is open.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "Application/Onboarding/DIOnboardingWindowOpener.h"
#include "Application/Onboarding/OnboardingWindowController.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Tutorial/DITutorialStarter.h"
#include "Application/Tutorial/View/EndOfTutorialViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/HoldModifierKeyViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/ReleaseModifierKeyViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/TapTabViewController.h"
#include "Application/Tutorial/View/TutorialWindowController.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Platform/Events/Event.h"
#include "Platform/Events/Testing/SessionKeyNamingScope.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {
namespace {

using platform::ui::Application;
namespace ui = platform::ui;
constexpr platform::events::KeyCode kTutorialTab = 48;

// Takes the composed application up to an open tutorial and works it through the desktop's keys
// and the buttons on its pages. The three pointers at the end are null until startTutorial() has
// run.
class TutorialTest : public testing::ShellTest {
protected:
    // A first launch with the permission: the onboarding shows its granted page; the user takes
    // the tutorial.
    void startTutorial() {
        compose();
        launch();
        // The services are resolved by their interfaces; the casts here and below reach the
        // concrete types, which give access to the window controllers.
        auto opener = std::dynamic_pointer_cast<DIOnboardingWindowOpener>(
            delegate->assembler().resolver().resolve<OnboardingWindowOpener>());
        // Sends the action by its selector name, so the test needs no button to click on the
        // onboarding page.
        opener->onboardingWindowController()
            ->onboardingViewController->permissionGrantedViewController()
            ->perform("onStartTutorialClick:", nullptr);
        settleFully();
        auto tracker = std::dynamic_pointer_cast<DIWindowTrackerStarter>(
            delegate->assembler().resolver().resolve<WindowTrackerStarter>());
        starter = std::dynamic_pointer_cast<DITutorialStarter>(tracker->tutorialStarter());
        // The ASSERT macros return from the enclosing function and so need one that returns void.
        // That is why this helper leaves its results in members.
        ASSERT_NE(starter, nullptr);
        ASSERT_NE(starter->windowController, nullptr);
        window = starter->windowController->window();
        content = std::dynamic_pointer_cast<TutorialViewController>(window->contentViewController());
        ASSERT_NE(content, nullptr);
    }
    // The view controller of the current stage is the last child; null when nothing has been bound
    // yet.
    std::shared_ptr<ui::ViewController> lesson() {
        return content->children().empty() ? nullptr : content->children().back();
    }
    template <class T>
    std::shared_ptr<T> lessonAs() {
        // Null when the current stage shows another kind of view, so the tests also use it to ask
        // which stage is up.
        return std::dynamic_pointer_cast<T>(lesson());
    }
    // Counts exact matches, so a test can tell a stage tracked once from one tracked twice.
    long eventCount(const std::string& name) {
        auto names = target->analytics->names();
        return std::count(names.begin(), names.end(), name);
    }
    // Command stays down afterwards, as the switcher needs it held. A test that calls this lets go
    // with releaseCommand().
    void holdCommand() {
        desktop.pressModifiers(platform::events::maskCommand);
        settle();
    }
    void tapTab() {
        desktop.pressKey(kTutorialTab);
        desktop.releaseKey(kTutorialTab);
        settle();
    }
    void releaseCommand() {
        desktop.releaseModifiers(platform::events::maskCommand);
        settleFully();
    }
    // Holds Command and taps Tab until the release lesson shows (the target is highlighted).
    void reachTheTarget() {
        holdCommand();
        tapTab();
        // The first highlight may already be the window the lesson names.
        ASSERT_TRUE(lessonAs<TapTabViewController>() || lessonAs<ReleaseModifierKeyViewController>());
        // Tapping has to stop as soon as the release lesson shows, for one more tap would
        // highlight another window and lead back to the tap-Tab lesson. The limit of six turns a
        // target that cannot be reached into the failure below instead of an endless loop.
        for (int taps = 0; taps < 6 && !lessonAs<ReleaseModifierKeyViewController>(); ++taps) {
            tapTab();
        }
        ASSERT_NE(lessonAs<ReleaseModifierKeyViewController>(), nullptr);
    }

    // Every text the view and its subviews show, one a line, in order.
    static std::string textsOf(const std::shared_ptr<ui::View>& view) {
        // A view's own text comes before that of its subviews, and each text ends in a line break,
        // so a page with three fields gives three lines. Visibility is not looked at: the text of
        // a hidden field is included.
        std::string texts;
        if (auto field = std::dynamic_pointer_cast<ui::TextField>(view)) {
            texts += field->stringValue() + "\n";
        }
        for (const auto& subview : view->subviews()) {
            texts += textsOf(subview);
        }
        return texts;
    }

    std::shared_ptr<DITutorialStarter> starter;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<TutorialViewController> content;
};

// The lessons and the end pages the program ships, with the key named as the session names it:
// the platform's symbol on the headless desktop, the key printed on the keyboard on X11.
class TutorialKeyNamesTest : public TutorialTest {
protected:
    // The registration is made in the constructor so that the shipped resources are in place
    // before startTutorial() composes the application.
    TutorialKeyNamesTest() {
        platform::Bundle::registerLibrary(
            "Application",
            *platform::Bundle::atPath(
                (std::filesystem::path(VELMAR_SOURCE_DIR) / "Application" / "Resources").string()));
    }
    // The registration is static and would outlast the fixture, so it is taken back for the tests
    // that follow.
    ~TutorialKeyNamesTest() override { platform::Bundle::unregisterLibrary("Application"); }

    struct Texts {
        std::string onboarding;  // the page that offers the tutorial
        std::string lesson;      // the hold lesson
        std::string page;        // the abandon page
    };
    // Runs a tutorial from the onboarding to the abandon page and collects the texts on the way. A
    // test that wants another key naming has to set it before this call.
    Texts texts() {
        startTutorial();
        Texts texts;
        auto opener = std::dynamic_pointer_cast<DIOnboardingWindowOpener>(
            delegate->assembler().resolver().resolve<OnboardingWindowOpener>());
        texts.onboarding = textsOf(opener->onboardingWindowController()
                                       ->onboardingViewController->permissionGrantedViewController()
                                       ->view());
        // This function returns a value, so ASSERT cannot be used here. If another page is up, the
        // text stays empty and the caller's comparison fails instead.
        if (lessonAs<HoldModifierKeyViewController>()) {
            texts.lesson = textsOf(lesson()->view());
        }
        // Abandoning is the short way to an end page: it needs no hotkeys and no finished lesson.
        content->abandonTutorialButton->performClick();
        settle();
        if (auto end = lessonAs<EndOfTutorialViewController>()) {
            texts.page = end->mainTextField->stringValue();
        }
        return texts;
    }
};

TEST_F(TutorialTest, OpensBorderlessAboveEverythingOnEverySpaceWithTheHoldLesson) {
    startTutorial();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->styleMask(), ui::style::borderless);
    EXPECT_EQ(window->collectionBehavior(), ui::collection::canJoinAllSpaces);
    EXPECT_EQ(window->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::cursor));
    // The exact level is checked above; this states what it is for, that the tutorial stands over
    // windows at the overlay level.
    EXPECT_GT(window->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::overlay));
    EXPECT_FALSE(window->isOpaque());
    EXPECT_NE(lessonAs<HoldModifierKeyViewController>(), nullptr);
    // Exactly one view in the container, and it is the current lesson's.
    ASSERT_EQ(content->bindableContentViewContainer->subviews().size(), 1u);
    EXPECT_EQ(content->bindableContentViewContainer->subviews().front(), lesson()->view());
    EXPECT_EQ(eventCount("start_tutorial_stage_hold_modifier_key_lesson"), 1);
    const auto size = window->frame().size;
    // The screen is 1440 wide and the margin 20: a window 400 wide would stand at x = 1020 and end
    // at 1420.
    EXPECT_EQ(window->frame().origin.x, 1440 - size.width - 20) << "the lessons stay in the top-right corner";
}

TEST_F(TutorialTest, TheWholeTutorialWithTheRealHotkeysEndsOnTheCompletePage) {
    startTutorial();
    reachTheTarget();
    auto target = lessonAs<ReleaseModifierKeyViewController>();
    auto released = std::dynamic_pointer_cast<ReleaseModifierKeyLessonStage>(target->stage);
    ASSERT_NE(released, nullptr);
    // Letting go while the named window is highlighted switches to it, which is what the release
    // lesson waits for.
    releaseCommand();
    auto end = lessonAs<EndOfTutorialViewController>();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->stage->isTutorialComplete);
    EXPECT_EQ(window->title(), "Tutorial complete!");
    EXPECT_EQ(window->styleMask(), ui::style::titled);
    EXPECT_TRUE(content->abandonTutorialButton->isHidden());
    const auto size = window->frame().size;
    // 720 is the middle of the 1440 wide screen: a page 600 wide would start at x = 420.
    EXPECT_EQ(window->frame().origin.x, 720 - size.width / 2) << "the end page is centred";
    // Once each, because reachTheTarget() stops on the target. A highlight that moved past it
    // would have brought a second tap-Tab lesson and a second event.
    for (const char* stage :
         {"start_tutorial_stage_hold_modifier_key_lesson", "start_tutorial_stage_tap_tab_lesson",
          "start_tutorial_stage_release_modifier_key_lesson", "start_tutorial_stage_end"}) {
        EXPECT_EQ(eventCount(stage), 1) << stage;
    }
    // Installed (the bundle lives in an Applications folder): start at login, checked.
    EXPECT_TRUE(end->intallAndStartAtLoginCheckbox->isHidden());
    EXPECT_FALSE(end->startAtLoginCheckbox->isHidden());
    // With the application already installed, the button closes the window and records the choice,
    // and the application goes on running.
    end->startButton->performClick();
    settle();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(eventCount("install_choice_start_at_login"), 1);
    EXPECT_EQ(Application::shared()->terminationCount(), 0);
}

TEST_F(TutorialTest, TheTapTabLessonNamesAWindowThatExistsNow) {
    startTutorial();
    holdCommand();
    tapTab();
    std::string title;
    if (auto lessonView = lessonAs<TapTabViewController>()) {
        title = lessonView->searchTargetTextField->stringValue();
    } else if (auto release = lessonAs<ReleaseModifierKeyViewController>()) {
        // The switcher's first highlight was the named window already.
        title = std::dynamic_pointer_cast<ReleaseModifierKeyLessonStage>(release->stage)->item->title();
    }
    // Only membership is checked, not which of the three windows the lesson picked.
    EXPECT_TRUE(title == "Notes" || title == "Plan" || title == "Inbox") << title;
    releaseCommand();
}

TEST_F(TutorialTest, AbandoningShowsTheAbandonPageAndTheTutorialStaysEnded) {
    startTutorial();
    content->abandonTutorialButton->performClick();
    settle();
    auto end = lessonAs<EndOfTutorialViewController>();
    ASSERT_NE(end, nullptr);
    EXPECT_FALSE(end->stage->isTutorialComplete);
    EXPECT_EQ(window->title(), "Let Velmar help you whenever");
    EXPECT_TRUE(content->abandonTutorialButton->isHidden());
    end->startButton->performClick();
    settle();
    EXPECT_FALSE(window->isVisible());
    // Counted after the window has closed, so that whatever the round of hotkeys below might add
    // would show as a difference.
    const auto children = content->children().size();
    holdCommand();
    tapTab();
    releaseCommand();
    EXPECT_EQ(content->children().size(), children) << "no lesson is bound into the closed window";
    // The tap-Tab lesson would be the first to follow the hold lesson, so its event is the one
    // that would give away a lesson still being watched.
    EXPECT_EQ(eventCount("start_tutorial_stage_tap_tab_lesson"), 0);
}

// The fault: a second start stacked a second tutorial window over the open one.
TEST_F(TutorialTest, ASecondStartWhileOpenBringsTheOpenTutorialForward) {
    startTutorial();
    // Holding the first controller keeps it alive, so the last comparison cannot be misled by a
    // new controller placed at the same address.
    auto first = starter->windowController;
    window->orderOut();
    window->orderFront();
    starter->start(OnboardingPreferencesModel{});
    settle();
    EXPECT_EQ(starter->windowController, first);
    EXPECT_EQ(Application::shared()->orderedWindows().front(), window);
    // Counts by the type of the content controller, adding one for each tutorial window; other
    // windows on the screen add nothing.
    long tutorialWindows = 0;
    for (const auto& shown : Application::shared()->orderedWindows()) {
        tutorialWindows +=
            std::dynamic_pointer_cast<TutorialViewController>(shown->contentViewController()) != nullptr;
    }
    EXPECT_EQ(tutorialWindows, 1);
    // Once the tutorial is over, a start makes a new one.
    content->abandonTutorialButton->performClick();
    // The end page is looked up right after the press, without settling, so the abandon stage has
    // to be bound within the click itself.
    lessonAs<EndOfTutorialViewController>()->startButton->performClick();
    settle();
    starter->start(OnboardingPreferencesModel{});
    EXPECT_NE(starter->windowController, first);
}

}  // namespace
}  // namespace velmar

namespace velmar {
namespace {

TEST_F(TutorialKeyNamesTest, OnTheHeadlessDesktopTheLessonsAndPagesShowTheCommandSymbol) {
    const auto shown = texts();
    EXPECT_NE(shown.onboarding.find("Hold Command and press Tab to reach any window."), std::string::npos)
        << shown.onboarding;
    // The whole text is compared: three fields, each closed by a line break. The onboarding page
    // above spells the key out as a word, while the lesson shows its symbol.
    EXPECT_EQ(
        shown.lesson,
        "Lesson 1 of 3\nHold ⌘ and press Tab\nKeep ⌘ held down: the switcher opens with your windows.\n");
    EXPECT_NE(shown.page.find("Hold ⌘ and tap Tab to the window you want, then let go."), std::string::npos)
        << shown.page;
}

TEST_F(TutorialKeyNamesTest, OnAnX11SessionTheLessonsAndPagesNameTheCommandKey) {
    // Declared before texts() so that the naming already holds while the application is composed
    // and its pages are made.
    platform::events::testing::SessionKeyNamingScope session(platform::events::KeyNaming::superIsCommand);
    const auto shown = texts();
    EXPECT_NE(shown.onboarding.find("Hold Super and press Tab to reach any window."), std::string::npos)
        << shown.onboarding;
    EXPECT_EQ(shown.lesson,
              "Lesson 1 of 3\nHold Super and press Tab\nKeep Super held down: the switcher opens with your "
              "windows.\n");
    EXPECT_NE(shown.page.find("Hold Super and tap Tab to the window you want, then let go."),
              std::string::npos)
        << shown.page;
    // Finding the new name does not rule out a symbol left elsewhere on the page, so its absence
    // is checked as well.
    EXPECT_EQ(shown.page.find("⌘"), std::string::npos) << shown.page;
}

TEST_F(TutorialKeyNamesTest, WithAltAsTheCommandKeyTheLessonsAndPagesNameAlt) {
    platform::events::testing::SessionKeyNamingScope session(platform::events::KeyNaming::altIsCommand);
    const auto shown = texts();
    // Short fragments are enough here: only the key's name differs, and the full wording is
    // compared in the tests above.
    EXPECT_NE(shown.onboarding.find("Hold Alt and press Tab"), std::string::npos) << shown.onboarding;
    EXPECT_NE(shown.lesson.find("Hold Alt and press Tab"), std::string::npos) << shown.lesson;
    EXPECT_NE(shown.page.find("Hold Alt and tap Tab"), std::string::npos) << shown.page;
}

}  // namespace
}  // namespace velmar
