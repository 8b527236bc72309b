/*
 * Checks which screen the switcher opens on, using a headless desktop whose displays and pointer
 * the tests set up themselves. The first three tests ask a fresh retriever through a small helper,
 * and the last two open a whole switcher through the view harness and look at its window, log and
 * tab requests. Together they pin down an order of preference: the screen holding the pointer,
 * then the main screen, then the first screen, then none.
 */
#include "Application/Switcher/MixedList/View/Immersive/ScreenWithMouseRetriever.h"

#include <gtest/gtest.h>

#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Platform/Headless/HeadlessTestFixture.h"

namespace velmar {
namespace {

using platform::Point;
using platform::Rect;
using platform::headless::DisplaySpec;

class ScreenChoiceTest : public platform::headless::HeadlessDesktopTest {
protected:
    // Left 1440 × 900 at the origin, right 1920 × 1080 beside it, the right one the main screen.
    void twoScreens() {
        desktop.removeAllDisplays();
        DisplaySpec left;
        left.identifier = "left";
        left.frame = Rect(0, 0, 1440, 900);
        DisplaySpec right;
        right.identifier = "right";
        right.frame = Rect(1440, 0, 1920, 1080);
        desktop.addDisplay(left);
        desktop.addDisplay(right);
        desktop.setMainDisplay("right");
    }

    // The pointer moves first because getScreen takes no position and has to find it on the
    // desktop. No screen becomes nullopt, so one comparison covers both outcomes.
    std::optional<std::string> chosenAt(Point mouse) {
        desktop.moveMouse(mouse);
        auto screen = ScreenWithMouseRetriever().getScreen();
        return screen ? std::optional<std::string>(screen->displayIdentifier) : std::nullopt;
    }
};

TEST_F(ScreenChoiceTest, TheScreenUnderThePointerWinsWhicheverIsMain) {
    twoScreens();
    struct Case {
        Point mouse;
        const char* expected;
    };
    for (const Case& c : {
             Case{{700, 450}, "left"},
             Case{{2000, 500}, "right"},
             Case{{0, 0}, "left"},         // minimum edges belong to the screen
             Case{{1440, 100}, "right"},   // the shared edge belongs to the screen on its right
             Case{{700, 900}, "right"},    // the top edge is outside: nothing holds it, the main screen
             Case{{-50, -50}, "right"},    // off every screen: the main screen
         }) {
        SCOPED_TRACE(platform::describe(c.mouse));
        EXPECT_EQ(chosenAt(c.mouse), std::optional<std::string>(c.expected));
    }
}

TEST_F(ScreenChoiceTest, AnOnlyScreenIsChosenWhereverThePointerIs) {
    desktop.removeAllDisplays();
    DisplaySpec only;
    only.identifier = "only";
    only.frame = Rect(0, 0, 1280, 800);
    desktop.addDisplay(only);
    // The corner (1280, 800) is already outside, since the maximum edges do not belong to a
    // screen.
    for (Point mouse : {Point{640, 400}, Point{1280, 800}, Point{-50, -50}}) {
        SCOPED_TRACE(platform::describe(mouse));
        EXPECT_EQ(chosenAt(mouse), std::optional<std::string>("only"));
    }
    // With the pointer outside and no main screen either, only the fallback to the first screen
    // can still answer.
    desktop.setMainScreenAbsent(true);
    EXPECT_EQ(chosenAt({-50, -50}), std::optional<std::string>("only"));
}

TEST_F(ScreenChoiceTest, WithoutAMainScreenTheFirstScreenServesAndWithoutAnyScreenThereIsNone) {
    twoScreens();
    desktop.setMainScreenAbsent(true);
    // The same point gave "right" while there was a main screen; "left" was added first, so it now
    // serves.
    EXPECT_EQ(chosenAt({-50, -50}), std::optional<std::string>("left"));
    desktop.removeAllDisplays();
    EXPECT_EQ(chosenAt({10, 10}), std::nullopt);
}

TEST_F(ScreenChoiceTest, TheOpenerShowsNothingWithoutAScreenAndSaysWhy) {
    testing::views::SwitcherViewHarness harness;
    harness.fakeStore->pairs.emplace_back(testing::process(7, "A"), testing::window(7, 70, "One"));
    harness.fakeStore->pairs.emplace_back(testing::process(7, "A"), testing::window(7, 71, "Two"));
    // The store already holds two windows, so an empty list cannot be what keeps the switcher
    // hidden.
    desktop.removeAllDisplays();
    int tabRequests = 0;
    rx::DisposeBag bag;
    // Subscribed before opening, so a request sent while opening is counted. The counter is
    // declared before the bag and so outlives the subscription that refers to it.
    harness.tabsUpdateRequestObserver->observable().subscribe([&](const rx::Unit&) { ++tabRequests; }).disposed(bag);

    harness.open(harness.makeViewModel(SwitcherType::cycle(CycleDirection::next), InitialAction::nextWindow));
    settle();
    EXPECT_FALSE(harness.window->isVisible());
    EXPECT_TRUE(harness.log->contains(logging::Level::warning, "no screen"));
    EXPECT_EQ(tabRequests, 1);
}

TEST_F(ScreenChoiceTest, TheSwitcherCoversTheWholeScreenUnderThePointer) {
    twoScreens();
    // The x of 2000 lies between 1440 and 3360, which is the right screen.
    desktop.moveMouse({2000, 500});
    testing::views::SwitcherViewHarness harness;
    harness.fakeStore->pairs.emplace_back(testing::process(7, "A"), testing::window(7, 70, "One"));
    harness.open(harness.makeViewModel(SwitcherType::panel(), InitialAction::none));
    settle();
    EXPECT_EQ(harness.window->frame(), Rect(1440, 0, 1920, 1080));
    EXPECT_EQ(harness.viewController->view()->frame().size, (platform::Size{1920, 1080}));
}

}  // namespace
}  // namespace velmar
