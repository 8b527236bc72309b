// The end page of the tutorial: its page, title and checkbox for each way the tutorial ended and
// where the application lives, the fallback text, and the start button closing the window.

#include <gtest/gtest.h>

#include <ostream>

#include "Application/Tutorial/Testing/EndStageServices.h"
#include "Application/Tutorial/View/EndOfTutorialViewController.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {
namespace {

namespace ui = platform::ui;

// One way the tutorial can end: the first fields set up the services, the later ones are what the
// page must then show or ask for.
struct EndPageCase {
    std::string name;
    bool complete;
    bool installed;
    // nullopt makes the page service return nothing, which leads to the fallback text.
    std::optional<std::string> page;
    // Joins both flags: complete picks EndOfTutorial or AbandonTutorial, installed picks the
    // ending Installed or NotInstalled.
    std::string askedPage;
    std::string title;
    std::string analyticsName;
    std::string text;

    // GoogleTest prints a failing parameter through this, so the log shows the case name.
    friend void PrintTo(const EndPageCase& c, std::ostream* os) { *os << c.name; }
};

class EndOfTutorialPageTest : public ui::UIKitTest, public ::testing::WithParamInterface<EndPageCase> {
protected:
    // Shows the page of a new stage in a borderless window, as the tutorial does.
    std::shared_ptr<EndOfTutorialViewController> show(const std::shared_ptr<EndOfTutorialStage>& stage) {
        auto page = std::make_shared<EndOfTutorialViewController>(stage, mover,
                                                                  std::make_shared<logging::NullLogger>());
        window = ui::Window::withContentViewController(page);
        window->setStyleMask(ui::style::borderless);
        // Must come before the window is shown: viewDidAppear asks the mover to centre it.
        mover->window = window;
        window->makeKeyAndOrderFront();
        return page;
    }

    testing::EndStageServices services;
    std::shared_ptr<OnboardingWindowMover> mover = std::make_shared<OnboardingWindowMover>();
    std::shared_ptr<ui::Window> window;
};

TEST_P(EndOfTutorialPageTest, ShowsItsPageTitleAndTheOneCheckedCheckbox) {
    const auto& c = GetParam();
    // Both answers are set before the stage is created and the page shown, since loading reads
    // them.
    services.installed->installed = c.installed;
    services.page->page = c.page;
    auto stage = services.factory(c.complete)->create();
    EXPECT_EQ(stage->analyticsName(), c.analyticsName);
    EXPECT_FALSE(stage->isAbandonable());
    auto page = show(stage);
    EXPECT_EQ(services.page->asked, c.askedPage);
    EXPECT_EQ(page->mainTextField->stringValue(), c.text);
    EXPECT_EQ(window->title(), c.title);
    EXPECT_EQ(window->styleMask(), ui::style::titled)
        << "the borderless window gains a title bar, no buttons";
    const auto size = window->frame().size;
    // The expected middle is x = 720, so a window 460 wide starts at 720 - 230 = 490.
    EXPECT_EQ(window->frame().origin.x, 720 - size.width / 2) << "centred";
    // The two expectations are opposites, so exactly one checkbox is visible in each case.
    EXPECT_EQ(page->intallAndStartAtLoginCheckbox->isHidden(), c.installed);
    EXPECT_EQ(page->startAtLoginCheckbox->isHidden(), !c.installed);
    auto visible = c.installed ? page->startAtLoginCheckbox.get() : page->intallAndStartAtLoginCheckbox.get();
    EXPECT_EQ(visible->state(), ui::controlstate::on);
    // The text and the checkboxes both depend on the installed state, so a count of one shows that
    // the stage keeps its first answer.
    EXPECT_EQ(services.installed->calls, 1) << "asked once, for the text and the checkboxes alike";
}

// The four cases cover each pairing of complete and installed; AbandonedWithoutAPage also covers
// the missing page. The names become test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    EndOfTutorialPageTest,
    ::testing::Values(
        EndPageCase{"CompletedInstalled", true, true, "<h1>Done</h1>", "EndOfTutorialInstalled",
                    "Tutorial complete!", "start_tutorial_stage_end", "Done"},
        EndPageCase{"AbandonedNotInstalled", false, false, "<p>Later</p>", "AbandonTutorialNotInstalled",
                    "Let Velmar help you whenever", "start_tutorial_stage_abandon", "Later"},
        EndPageCase{"AbandonedWithoutAPage", false, true, std::nullopt, "AbandonTutorialInstalled",
                    "Let Velmar help you whenever", "start_tutorial_stage_abandon",
                    "Well done! You just learned to use Velmar."},
        EndPageCase{"CompletedNotInstalled", true, false, "<h1>Move</h1>", "EndOfTutorialNotInstalled",
                    "Tutorial complete!", "start_tutorial_stage_end", "Move"}),
    [](const ::testing::TestParamInfo<EndPageCase>& info) { return info.param.name; });

// Borrows show() and the services for tests without a parameter, which therefore must not call
// GetParam().
class EndOfTutorialStartTest : public EndOfTutorialPageTest {};

TEST_F(EndOfTutorialStartTest, UncheckedSkipsAndClosesTheWindowAndEachStageAsksOnce) {
    auto factory = services.factory(true);
    auto first = factory->create();
    auto second = factory->create();
    EXPECT_NE(first, second);
    auto page = show(first);
    // The checkbox starts checked, so a single click turns it off.
    page->startAtLoginCheckbox->performClick();  // unchecked
    page->startButton->performClick();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(services.analytics->names(), (std::vector<std::string>{"install_choice_skip"}));
    (void)second->isApplicationInstalled();
    (void)second->isApplicationInstalled();
    // One call came from showing the first stage and one from the second, although the second was
    // asked twice: the answer is kept per stage, not per factory.
    EXPECT_EQ(services.installed->calls, 2);
}

}  // namespace
}  // namespace velmar
