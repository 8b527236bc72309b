// The window mover: the top-right corner and the centre of the window's own screen, animated, and
// nothing without a window or a screen.

#include <gtest/gtest.h>

#include "Application/Onboarding/OnboardingWindowMover.h"
#include "Platform/Headless/DesktopDescriptions.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {
namespace {

using platform::Rect;
namespace ui = platform::ui;

class OnboardingWindowMoverTest : public ui::UIKitTest {
protected:
    // The mover keeps only a weak pointer, so the caller must hold the returned window for as long
    // as the mover should find it.
    std::shared_ptr<ui::Window> windowAt(Rect frame) {
        auto window = std::make_shared<ui::Window>(frame, ui::style::borderless);
        window->setFrame(frame, true);
        mover.window = window;
        return window;
    }
    OnboardingWindowMover mover;
};

// On the 1440 by 900 screen the corner is x = 1440 - 500 - 20 = 920 and y = 900 - 400 - 30 = 470.
// The centre is x = 720 - 250 = 470 and y = 450 - 200 = 250.
TEST_F(OnboardingWindowMoverTest, PlacesTheWindowInTheCornerOrTheCentreOfItsScreenAnimated) {
    auto window = windowAt(Rect(100, 100, 500, 400));
    mover.moveToTopRightCorner();
    EXPECT_EQ(window->frame(), Rect(920, 470, 500, 400));
    ASSERT_FALSE(window->frameChanges().empty());
    EXPECT_TRUE(window->frameChanges().back().animate);
    EXPECT_TRUE(window->frameChanges().back().display);
    mover.moveToCenter();
    EXPECT_EQ(window->frame(), Rect(470, 250, 500, 400));
    EXPECT_TRUE(window->frameChanges().back().animate);
}

TEST_F(OnboardingWindowMoverTest, UsesTheScreenTheWindowIsOnNotTheMainOne) {
    platform::headless::DisplaySpec second;
    // The second screen starts at x = 1440, so a mover that left out the screen's origin would
    // fail here. The expected corner is (2840, 650) and the centre (2150, 340).
    second.frame = Rect(1440, 0, 1920, 1080);
    desktop.addDisplay(second);
    auto window = windowAt(Rect(1600, 100, 500, 400));
    mover.moveToTopRightCorner();
    EXPECT_EQ(window->frame(), Rect(1440 + 1920 - 500 - 20, 1080 - 400 - 30, 500, 400));
    mover.moveToCenter();
    EXPECT_EQ(window->frame(), Rect(1440 + 960 - 250, 540 - 200, 500, 400));
}

TEST_F(OnboardingWindowMoverTest, DoesNothingWithoutAWindowOrAScreen) {
    mover.moveToTopRightCorner();  // no window yet
    auto window = windowAt(Rect(-5000, -5000, 500, 400));
    // Counted after windowAt, which sets a frame itself, so that only changes made by the mover
    // would alter the number.
    const auto changes = window->frameChanges().size();
    mover.moveToTopRightCorner();
    mover.moveToCenter();
    EXPECT_EQ(window->frameChanges().size(), changes) << "a window on no screen stays where it is";
    window.reset();
    mover.moveToCenter();  // the window is gone
}

}  // namespace
}  // namespace velmar
