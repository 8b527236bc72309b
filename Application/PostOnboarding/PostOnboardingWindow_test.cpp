// The post-onboarding window after a skipped tutorial: how it opens, its text from the library's
// pages with the fallback, the one checkbox by where the application lives, and the start button.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "Application/Onboarding/DIOnboardingWindowOpener.h"
#include "Application/Onboarding/OnboardingWindowController.h"
#include "Application/PostOnboarding/DIPostOnboardingOpener.h"
#include "Application/PostOnboarding/PostOnboardingWindowController.h"
#include "Application/Testing/ShellTest.h"
#include "Application/Util/DIWindowTrackerStarter.h"
#include "Platform/Events/Testing/SessionKeyNamingScope.h"
#include "Platform/Installation/RunningExecutable.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace velmar {
namespace {

namespace ui = platform::ui;

// One page on disk and the text the window must show for it.
struct PageCase {
    std::string name;
    bool installed;
    std::optional<std::string> pageFile;  // the page the library's bundle holds, if any
    // The value "folder" is no page text: it makes the test create a directory under the page's
    // name.
    std::string pageContents;
    std::string text;

    friend void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }
};

// Each test prepares the library's resources if it needs them, then calls skipTutorial(), which
// fills opener, window and page.
class PostOnboardingWindowTest : public testing::ShellTest, public ::testing::WithParamInterface<PageCase> {
protected:
    // Both overrides are static and would reach later tests. This body runs while resources still
    // exists, so the library is unregistered before its folder is removed.
    ~PostOnboardingWindowTest() override {
        platform::Bundle::unregisterLibrary("Application");
        platform::installation::setRunningExecutableForTesting(std::nullopt);
    }

    // Takes the real path to the window: compose, launch, skip the tutorial, then find the opener
    // through the window tracker. The results go into members because ASSERT macros need a
    // function that returns void.
    void skipTutorial(bool installed) {
        // When installed is true nothing is replaced, and the fixture's own bundle has to count as
        // installed.
        if (!installed) {
            // The application runs from the Downloads folder, its program inside it.
            const auto bundle = home() / "Downloads" / "Velmar.app";
            // The main bundle and the running executable must name the same place, and both are
            // set before compose() and launch() so that start-up already sees Downloads.
            platform::Bundle::setMain(platform::Bundle::create(
                bundle.string(),
                {{"CFBundleIdentifier", platform::Value(std::string("com.hestovar.Velmar"))}}));
            base::testing::writeFile(bundle / "Contents" / "MacOS" / "Velmar", "the program");
            platform::installation::setRunningExecutableForTesting(bundle / "Contents" / "MacOS" / "Velmar");
        }
        compose();
        launch();
        // The interface does not offer the window controller, so the test casts to the concrete
        // opener.
        auto onboarding = std::dynamic_pointer_cast<DIOnboardingWindowOpener>(
            delegate->assembler().resolver().resolve<OnboardingWindowOpener>());
        // Sends the action by its selector name, with no sender, so a renamed action has to be
        // changed here too.
        onboarding->onboardingWindowController()
            ->onboardingViewController->permissionGrantedViewController()
            ->perform("onSkipTutorialClick:", nullptr);
        settle();
        auto tracker = std::dynamic_pointer_cast<DIWindowTrackerStarter>(
            delegate->assembler().resolver().resolve<WindowTrackerStarter>());
        opener = std::dynamic_pointer_cast<DIPostOnboardingOpener>(tracker->postOnboardingOpener());
        // The cast gives null for another type of opener, so this is checked before the pointer is
        // used.
        ASSERT_NE(opener, nullptr);
        ASSERT_NE(opener->postOnboardingWindowController(), nullptr);
        window = opener->postOnboardingWindowController()->window();
        page = std::dynamic_pointer_cast<PostOnboardingViewController>(window->contentViewController());
        ASSERT_NE(page, nullptr);
    }

    base::testing::TemporaryFolder resources;
    std::shared_ptr<DIPostOnboardingOpener> opener;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<PostOnboardingViewController> page;
};

TEST_P(PostOnboardingWindowTest, ShowsThePageForWhereTheApplicationLivesOrTheFallback) {
    const auto& c = GetParam();
    // The directory gets a child, so a non-empty folder stands where the page is expected.
    if (c.pageFile && c.pageContents == "folder") {
        std::filesystem::create_directories(resources.path() / *c.pageFile / "inside");
    } else if (c.pageFile) {
        base::testing::writeFile(resources.path() / *c.pageFile, c.pageContents);
    }
    // Comes after the files are written and before skipTutorial(), which opens the window that
    // shows the text.
    platform::Bundle::registerLibrary("Application", *platform::Bundle::atPath(resources.path().string()));
    skipTutorial(c.installed);
    EXPECT_EQ(page->mainTextField->stringValue(), c.text);
    // Exactly one checkbox is visible, and it starts ticked while the hidden one is off. For an
    // installed application that is startAtLoginCheckbox; otherwise it is the install checkbox.
    EXPECT_EQ(page->intallAndStartAtLoginCheckbox->isHidden(), c.installed);
    EXPECT_EQ(page->startAtLoginCheckbox->isHidden(), !c.installed);
    EXPECT_EQ(page->intallAndStartAtLoginCheckbox->state(),
              c.installed ? ui::controlstate::off : ui::controlstate::on);
    EXPECT_EQ(page->startAtLoginCheckbox->state(),
              c.installed ? ui::controlstate::on : ui::controlstate::off);
}

// TheOtherPageOnly shows that the page for the wrong place is not used instead of the fallback.
// The bytes in NotUtf8 never occur in valid UTF-8. FarTooLargeForAPage holds 2,097,152 letters and
// 7 characters of tags, 2,097,159 bytes in all. ManyUnclosedTags puts 20,000 opening brackets
// before "p>x", and only the "x" may remain.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    PostOnboardingWindowTest,
    ::testing::Values(
        PageCase{"Installed", true, "PostOnboardingInstalled.html", "<h1>Ready</h1><p>Start at login?</p>",
                 "Ready\nStart at login?"},
        PageCase{"NotInstalled", false, "PostOnboardingNotInstalled.html", "<h1>Move</h1>", "Move"},
        PageCase{"NoPage", true, std::nullopt, "", "Start Velmar when you log in?"},
        PageCase{"TheOtherPageOnly", true, "PostOnboardingNotInstalled.html", "<h1>Move</h1>",
                 "Start Velmar when you log in?"},
        PageCase{"NotUtf8", true, "PostOnboardingInstalled.html", "<h1>\xff\xfe</h1>",
                 "Start Velmar when you log in?"},
        PageCase{"AFolderWhereThePageShouldBe", true, "PostOnboardingInstalled.html", "folder",
                 "Start Velmar when you log in?"},
        PageCase{"FarTooLargeForAPage", true, "PostOnboardingInstalled.html",
                 "<p>" + std::string(2 * 1024 * 1024, 'x') + "</p>", "Start Velmar when you log in?"},
        PageCase{"ManyUnclosedTags", true, "PostOnboardingInstalled.html", std::string(20000, '<') + "p>x",
                 "x"}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// Gives the plain TEST_F tests a suite of their own, as GoogleTest does not let them share one
// with TEST_P. No row is set here, so GetParam() must not be called.
class PostOnboardingOpenTest : public PostOnboardingWindowTest {};

TEST_F(PostOnboardingOpenTest, OpensFloatingTitledWithoutButtonsAndOnceOnly) {
    skipTutorial(true);
    EXPECT_EQ(window->title(), "Let Velmar help you whenever");
    EXPECT_EQ(window->styleMask(), ui::style::titled);
    EXPECT_EQ(window->collectionBehavior(), ui::collection::canJoinAllSpaces);
    EXPECT_EQ(window->level(),
              platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    EXPECT_EQ(ui::Application::shared()->keyWindow(), window);
    // Holding the first controller keeps it alive, so a newly made one could not have the same
    // address and pass the comparison below.
    auto controller = opener->postOnboardingWindowController();
    // Hidden first, so the last check proves that the second open() shows the window again.
    window->orderOut();
    opener->open({});
    EXPECT_EQ(opener->postOnboardingWindowController(), controller);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PostOnboardingOpenTest, TheStartButtonAppliesTheLastStateOfTheCheckboxAndCloses) {
    skipTutorial(true);
    // The box starts ticked for an installed application, so three clicks give off, on, off, and
    // the last state must count.
    page->startAtLoginCheckbox->performClick();  // off
    page->startAtLoginCheckbox->performClick();  // on again
    page->startAtLoginCheckbox->performClick();  // off: skip
    page->startButton->performClick();
    settle();
    EXPECT_FALSE(window->isVisible());
    auto names = target->analytics->names();
    // Only the last event is checked, so what the launch and the tutorial recorded earlier does
    // not matter.
    EXPECT_EQ(names.back(), "install_choice_skip");
    EXPECT_EQ(ui::Application::shared()->terminationCount(), 0);
}

// The pages the program ships name the Command key as the session names it.
TEST_F(PostOnboardingOpenTest, TheShippedPagesNameTheCommandKeyAsTheSessionDoes) {
    // Reads the real pages from the source tree, so a change to their wording can break the
    // sentence expected below.
    platform::Bundle::registerLibrary(
        "Application",
        *platform::Bundle::atPath(
            (std::filesystem::path(VELMAR_SOURCE_DIR) / "Application" / "Resources").string()));
    // Must be in force before the page is loaded and lasts until the test ends.
    platform::events::testing::SessionKeyNamingScope session(platform::events::KeyNaming::superIsCommand);
    skipTutorial(true);
    const std::string text = page->mainTextField->stringValue();
    EXPECT_NE(text.find("Hold Super and press Tab to reach any window, on any desktop space."),
              std::string::npos)
        << text;
    // The sentence above could be right while the symbol still stood elsewhere on the page, so its
    // absence is checked too.
    EXPECT_EQ(text.find("⌘"), std::string::npos) << text;
}

}  // namespace
}  // namespace velmar
