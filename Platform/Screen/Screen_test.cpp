/*
 * Checks the screen functions by changing the fixture's headless desktop and reading it back
 * through them. The expected numbers rest on the fixture's starting state, one display of 1440 x
 * 900 at scale 2. The last test is about the edges of the rectangles that screens are described
 * with.
 */
#include "Platform/Screen/Screen.h"

#include <gtest/gtest.h>

#include "Platform/Headless/HeadlessTestFixture.h"

namespace platform::headless {
namespace {

class ScreenTest : public HeadlessDesktopTest {};

TEST_F(ScreenTest, ScreensInOrderWithFramesScalesAndAMainScreen) {
    std::string external = desktop.addDisplay({.identifier = "External",
                                               .frame = Rect(1440, -180, 1920, 1080),
                                               .backingScaleFactor = 1,
                                               .spaces = {{}},
                                               .currentSpace = {}});
    auto all = screen::screens();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].frame, Rect(0, 0, 1440, 900));
    EXPECT_EQ(all[0].backingScaleFactor, 2.0);
    EXPECT_EQ(all[0].visibleFrame.height(), 875);  // the menu bar is on the primary display only
    EXPECT_EQ(all[1].frame, Rect(1440, -180, 1920, 1080));
    EXPECT_EQ(all[1].visibleFrame, all[1].frame);
    EXPECT_EQ(all[1].displayIdentifier, "External");
    // Screens compare by displayID alone, so this tells which display is the main one, not that
    // its frames agree.
    EXPECT_EQ(screen::mainScreen(), all[0]);

    desktop.setMainDisplay(external);
    EXPECT_EQ(screen::mainScreen(), all[1]);
    // The displays are still there, yet no main screen is reported. Further down the flag is off
    // again and the same answer comes from having no displays.
    desktop.setMainScreenAbsent(true);
    EXPECT_FALSE(screen::mainScreen());
    desktop.removeAllDisplays();
    desktop.setMainScreenAbsent(false);
    EXPECT_TRUE(screen::screens().empty());
    EXPECT_FALSE(screen::mainScreen());
}

TEST_F(ScreenTest, TheMouseStartsInTheMiddleAndMovesWhereItIsPut) {
    // The middle of the 1440 x 900 display.
    EXPECT_EQ(screen::mouseLocation(), (Point{720, 450}));
    desktop.moveMouse({1440, 0});
    EXPECT_EQ(screen::mouseLocation(), (Point{1440, 0}));
}

TEST_F(ScreenTest, FramesContainTheirMinimumEdgesOnly) {
    Rect frame(0, 0, 1440, 900);
    EXPECT_TRUE(frame.contains({0, 0}));
    // Leaving out the maximum edges puts x = 1440 on a display to the right only, never on both.
    EXPECT_FALSE(frame.contains({1440, 450}));
    EXPECT_FALSE(frame.contains({720, 900}));
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersects(Rect(5, 5, 10, 10)));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersects(Rect(10, 0, 10, 10)));
    EXPECT_FALSE(Rect(0, 0, 0, 10).intersects(Rect(0, 0, 10, 10)));
}

}  // namespace
}  // namespace platform::headless
