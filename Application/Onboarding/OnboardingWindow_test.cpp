// The onboarding window on the composed application: how it opens, the permission poll that moves
// it on, the accessibility settings, the choice on the granted page handed on once, and closing it
// by hand, which ends the application.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "Application/Onboarding/DIOnboardingWindowOpener.h"
#include "Application/Onboarding/OnboardingPreferencesSetAnalyticsEvent.h"
#include "Application/Onboarding/OnboardingWindowController.h"
#include "Application/PostOnboarding/DIPostOnboardingOpener.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Tutorial/DITutorialStarter.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Platform/Workspace/Workspace.h"

namespace velmar {
namespace {

using platform::ui::Application;
namespace ui = platform::ui;

// Tests call launchFirstTime before anything else, since the other helpers read the delegate and
// the pointers it fills.
class OnboardingWindowTest : public testing::ShellTest {
protected:
    // A first launch without the permission: the onboarding window opens.
    void launchFirstTime(bool trusted = false) {
        // The permission is set before the application is composed and launched, so the opening
        // window already sees it.
        desktop.setAccessibilityTrusted(trusted);
        compose();
        launch();
        // The resolver hands out the interface; the cast reaches the concrete opener, whose
        // controller and assembler the tests inspect. It gives null if another type is registered.
        opener = std::dynamic_pointer_cast<DIOnboardingWindowOpener>(
            delegate->assembler().resolver().resolve<OnboardingWindowOpener>());
        ASSERT_NE(opener, nullptr);
        controller = opener->onboardingWindowController();
        ASSERT_NE(controller, nullptr);
        window = controller->window();
        page = controller->onboardingViewController;
    }
    // Gives the concrete starter behind the interface, so tests can ask whether tracking has been
    // assembled.
    std::shared_ptr<DIWindowTrackerStarter> trackerStarter() {
        return std::dynamic_pointer_cast<DIWindowTrackerStarter>(
            delegate->assembler().resolver().resolve<WindowTrackerStarter>());
    }
    bool showsGrantedPage() {
        return page->tabView->selectedTabViewItem() == page->permissionGrantedTabViewItem();
    }
    long eventCount(const std::string& name) {
        // Kept in a local because both iterators passed to std::count must come from the same
        // container.
        auto names = target->analytics->names();
        return std::count(names.begin(), names.end(), name);
    }
    // Checks run one second apart, so a full second always contains one, whatever the phase of the
    // poll. settle() then lets the work it set off finish before the test looks.
    void grantAndPoll() {
        desktop.grantAccessibility();
        advance(1.0);
        settle();
    }

    // Null until launchFirstTime has run. They are strong pointers, so a test can still examine
    // the window and its page after the window has closed.
    std::shared_ptr<DIOnboardingWindowOpener> opener;
    std::shared_ptr<OnboardingWindowController> controller;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<OnboardingViewController> page;
};

TEST_F(OnboardingWindowTest, OpensKeyFloatingOnEverySpaceTitledAndClosableOnTheFirstPage) {
    launchFirstTime();
    EXPECT_EQ(window->title(), "Get started with Velmar");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Application::shared()->keyWindow(), window);
    EXPECT_TRUE(Application::shared()->isActive());
    EXPECT_EQ(window->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    EXPECT_EQ(window->collectionBehavior(), ui::collection::canJoinAllSpaces);
    EXPECT_EQ(window->styleMask(), ui::style::titled | ui::style::closable);
    EXPECT_EQ(page->tabView->selectedTabViewItem(), page->permissionTabViewItem());
    // Asserted, not just expected, because front() on an empty list is undefined.
    ASSERT_EQ(page->progressViewContainer->subviews().size(), 1u);
    EXPECT_EQ(page->progressViewContainer->subviews().front(), page->progressViewController->view());
    EXPECT_EQ(page->progressViewContainer->constraints().size(), 4u);
    // The first page already counts as one completed step, which the picture test sees as one
    // green circle. The grant raises the count to 2.
    EXPECT_EQ(page->progressViewController->progressView->progressModel()->completed, 1);
    EXPECT_EQ(eventCount("onboarding_started"), 1);
}

TEST_F(OnboardingWindowTest, OpeningAgainShowsTheSameWindowWithoutBuildingAgain) {
    launchFirstTime();
    auto* assembler = opener->assembler();
    // Hides the window without closing it, so the delegate is not asked and the application keeps
    // running. The second open() then has a hidden window to bring back.
    window->orderOut();
    opener->open();
    // The same assembler pointer as before shows that nothing was assembled a second time.
    EXPECT_EQ(opener->assembler(), assembler);
    EXPECT_EQ(opener->onboardingWindowController(), controller);
    EXPECT_TRUE(window->isVisible());
}

// Times count from the opening: 2.5 s at launch plus 3.4 s makes 5.9 s, when the permission is
// still missing. It is granted there, 5.95 s is still before the next check, and 6.05 s is just
// past it.
TEST_F(OnboardingWindowTest, PollsEverySecondAndMovesOnWithinASecondOfTheGrant) {
    launchFirstTime();
    auto starter = trackerStarter();
    // The window opened at launch, 2.5 s ago; checks run at whole seconds from then.
    advance(3.4);
    settle();
    EXPECT_FALSE(showsGrantedPage());
    EXPECT_FALSE(starter->isAssembled()) << "nothing is tracked before the permission";
    desktop.grantAccessibility();
    advance(0.05);
    settle();
    EXPECT_FALSE(showsGrantedPage()) << "the next check is due at 6 s";
    advance(0.1);
    settle();
    EXPECT_TRUE(showsGrantedPage());
    EXPECT_TRUE(starter->isAssembled());
    EXPECT_GT(desktop.liveEventTapCount(), 0u) << "tracking and the hotkeys started";
    EXPECT_EQ(page->progressViewController->progressView->progressModel()->completed, 2);
    EXPECT_FALSE(page->permissionViewController()->isAppeared());
}

// The test makes no clock step of its own after the launch, so the page must have changed during
// the launch itself.
TEST_F(OnboardingWindowTest, APermissionGrantedBeforehandShowsTheGrantedPageAtOnce) {
    launchFirstTime(true);
    EXPECT_TRUE(showsGrantedPage());
    EXPECT_TRUE(trackerStarter()->isAssembled());
}

TEST_F(OnboardingWindowTest, TheSettingsButtonOpensThePaneEachTimeAndMovesTheWindowToTheCorner) {
    launchFirstTime();
    auto settings = page->permissionViewController();
    settings->perform("onAccessibilitySettingsClick:", nullptr);
    // The second click must open the pane again but leave the window where it is, because the
    // corner is worked out from the screen and the window's size, not from its present position.
    settings->perform("onAccessibilitySettingsClick:", nullptr);
    auto urls = desktop.records().openedURLs;
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    // The size is read from the window, so the expected corner follows the page's layout. Only the
    // screen's 1440 by 900 and the margins of 20 and 30 are fixed.
    const auto size = window->frame().size;
    EXPECT_EQ(window->frame().origin.x, 1440 - size.width - 20);
    EXPECT_EQ(window->frame().origin.y, 900 - size.height - 30);
    grantAndPoll();
    EXPECT_EQ(window->frame().origin.x, 720 - size.width / 2) << "the granted page centres the window";
}

TEST_F(OnboardingWindowTest, TheSettingsButtonBringsRunningSettingsForwardWithAllTheirWindows) {
    launchFirstTime();
    platform::headless::ApplicationSpec settings;
    settings.name = "System Preferences";
    settings.bundleIdentifier = "com.apple.systempreferences";
    // Started in the background, so that only the button can be what brings it to the front.
    settings.activate = false;
    platform::headless::WindowSpec pane;
    pane.title = "Security & Privacy";
    settings.windows.push_back(pane);
    const auto pid = desktop.launch(settings);
    settle();
    page->permissionViewController()->perform("onAccessibilitySettingsClick:", nullptr);
    settle();
    auto front = platform::workspace::frontmostApplication();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->processIdentifier(), pid);
}

// The header as the user sees it: each step's circle in its colour, before and after the grant.
TEST_F(OnboardingWindowTest, PicturesShowTheHeaderOfEachPage) {
    launchFirstTime();
    // Returns a single pixel when rendering fails, so the test can report the error and go on.
    // ASSERT cannot be used here, as it needs a function that returns void.
    auto picture = [&] {
        std::string error;
        auto image = platform::render::renderWindow(*window, {1.0}, &error);
        EXPECT_TRUE(image.has_value()) << error;
        return image ? *image : platform::Bitmap(1, 1);
    };
    // Compares the four 8-bit channels one by one and allows each to differ by 8, so smoothing or
    // colour conversion does not fail the test: 0x80 matches 0x88 but not 0x89. The casts to int
    // keep a negative difference from wrapping round.
    auto near = [](std::uint32_t a, std::uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8) {
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) {
                return false;
            }
        }
        return true;
    };
    // The centre of step i's circle in the picture (origin top left).
    auto centre = [&](int i) {
        auto view = page->progressViewController->progressView.get();
        platform::Rect inWindow = view->convertRectToWindow(view->bounds());
        // Window coordinates grow upwards and picture rows downwards, hence the subtraction from
        // the window's height. With a header 80 points high the step is 20, so circles 0, 1 and 2
        // lie 60, 40 and 20 points above its lower edge. Points are used directly as pixels, which
        // holds at one pixel per point.
        const double step = inWindow.height() / 4.0;
        return std::pair<int, int>(
            static_cast<int>(inWindow.minX() + 10),
            static_cast<int>(window->frame().height() - (inWindow.minY() + (3 - i) * step)));
    };
    auto colourOf = [&](const platform::Bitmap& image, int i) {
        auto [x, y] = centre(i);
        return image.pixel(x, y);
    };
    constexpr std::uint32_t green = 0xFF008E00, white = 0xFFFFFFFF, grey = 0xFF808080;
    // Taken before the grant, since the same window is drawn again afterwards with the header
    // moved on.
    auto before = picture();
    grantAndPoll();
    auto after = picture();
    // Writes the pictures out for a person to look at; the checks below use the ones in memory.
    // getenv gives null for an unset variable, so the pointer is tested before its first
    // character.
    if (const char* folder = std::getenv("VELMAR_PICTURES_DIR"); folder && *folder) {
        std::filesystem::create_directories(folder);
        platform::render::writePNG(
            before, (std::filesystem::path(folder) / "onboarding-permission.png").string(), nullptr);
        platform::render::writePNG(after, (std::filesystem::path(folder) / "onboarding-granted.png").string(),
                                   nullptr);
    }
    // Green marks a completed step, white the current one and grey one still to come. The grant
    // turns circle 1 from white to green and circle 2 from grey to white.
    const std::uint32_t expectedBefore[] = {green, white, grey};
    const std::uint32_t expectedAfter[] = {green, green, white};
    for (int i = 0; i < 3; ++i) {
        // Adds the circle's index to any failure message from this round of the loop.
        SCOPED_TRACE(i);
        EXPECT_TRUE(near(colourOf(before, i), expectedBefore[i])) << std::hex << colourOf(before, i);
        EXPECT_TRUE(near(colourOf(after, i), expectedAfter[i])) << std::hex << colourOf(after, i);
    }
}

// The name also becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits or underscores.
struct ClosedByHandCase {
    std::string name;
    bool granted;

    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const ClosedByHandCase& c, std::ostream* os) { *os << c.name; }
};

class OnboardingClosedByHandTest : public OnboardingWindowTest,
                                   public ::testing::WithParamInterface<ClosedByHandCase> {};

// Both pages are covered because the user may close the window at any step. The poll's disposable
// must exist and be disposed in either case.
TEST_P(OnboardingClosedByHandTest, EndsTheApplicationAndStopsThePoll) {
    launchFirstTime();
    if (GetParam().granted) {
        grantAndPoll();
        ASSERT_TRUE(showsGrantedPage());
    }
    // This takes the user's route, so the delegate is asked: it terminates the application and
    // returns true, which lets the window close. Termination is only counted here, so the test can
    // go on.
    EXPECT_TRUE(window->performClose());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Application::shared()->terminationCount(), 1);
    auto disposable = page->permissionViewController()->timedPermissionCheckerDisposable();
    ASSERT_TRUE(disposable.has_value());
    EXPECT_TRUE(disposable->isDisposed());
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         OnboardingClosedByHandTest,
                         ::testing::Values(ClosedByHandCase{"OnThePermissionPage", false},
                                           ClosedByHandCase{"OnTheGrantedPage", true}),
                         [](const ::testing::TestParamInfo<ClosedByHandCase>& info) {
                             return info.param.name;
                         });

// The presses are made in order, and tutorial states where the first one leads, as later ones must
// have no effect.
struct ChoiceCase {
    std::string name;
    std::vector<const char*> presses;
    bool tutorial;

    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }
};

class OnboardingChoiceTest : public OnboardingWindowTest, public ::testing::WithParamInterface<ChoiceCase> {};

// The page's click handlers keep no record of an earlier press and call the listener each time.
// The rule that only the first choice counts therefore has to hold behind
// OnboardingResultListener, and this test guards it.
TEST_P(OnboardingChoiceTest, OnlyTheFirstPressClosesTheWindowBindsTheHotkeysGoesOnAndIsSent) {
    const auto& c = GetParam();
    launchFirstTime();
    grantAndPoll();
    auto granted = page->permissionGrantedViewController();
    for (const char* action : c.presses) {
        granted->perform(action, nullptr);
        settle();
    }
    EXPECT_FALSE(window->isVisible());
    // Exactly one close, even in the cases with two presses.
    EXPECT_EQ(window->closeCount(), 1);
    EXPECT_EQ(Application::shared()->terminationCount(), 0) << "closed by code, the application goes on";
    auto starter = trackerStarter();
    // The cast of a null pointer stays null, so the path that was not chosen can be checked for
    // never having been made.
    auto tutorial = std::dynamic_pointer_cast<DITutorialStarter>(starter->tutorialStarter());
    auto post = std::dynamic_pointer_cast<DIPostOnboardingOpener>(starter->postOnboardingOpener());
    if (c.tutorial) {
        ASSERT_NE(tutorial, nullptr);
        EXPECT_EQ(tutorial->startCount(), 1);
        EXPECT_EQ(tutorial->tutorialAssembly->onboardingPreferencesModel,
                  (OnboardingPreferencesModel{true, false, false, false, false}));
        EXPECT_EQ(post, nullptr);
    } else {
        ASSERT_NE(post, nullptr);
        EXPECT_EQ(post->openCount(), 1);
        EXPECT_EQ(tutorial, nullptr);
    }
    auto sent = target->analytics->eventsOfType<OnboardingPreferencesSetAnalyticsEvent>();
    // One event in total, so a repeated press must not send a second. The assertion also protects
    // front() below.
    ASSERT_EQ(sent.size(), 1u);
    auto attributes = sent.front()->attributes();
    EXPECT_EQ(attributes.name, "onboarding_preferences_set");
    // The whole map is compared, so an extra or missing attribute fails as well as a wrong value.
    // The values are text and mirror the fixed model, with the cycle on and the rest off.
    const analytics::AnalyticsEventsAttributes::CustomAttributes expected{
        {"cycle_enabled", "true"},
        {"search_enabled", "false"},
        {"one_shortcut_recorder_enabled", "false"},
        {"tabs_enabled", "false"},
        {"applications_enabled", "false"}};
    EXPECT_EQ(attributes.customAttributes, expected);
}

// Two cases press once, for the plain outcomes. StartTwice repeats the same choice, and
// SkipThenStart shows that a different second choice cannot replace the first.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    OnboardingChoiceTest,
    ::testing::Values(ChoiceCase{"StartTutorial", {"onStartTutorialClick:"}, true},
                      ChoiceCase{"SkipTutorial", {"onSkipTutorialClick:"}, false},
                      ChoiceCase{"StartTwice", {"onStartTutorialClick:", "onStartTutorialClick:"}, true},
                      ChoiceCase{"SkipThenStart", {"onSkipTutorialClick:", "onStartTutorialClick:"}, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmar
