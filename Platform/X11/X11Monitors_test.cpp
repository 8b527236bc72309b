#include "Platform/X11/X11Monitors.h"

#include <gtest/gtest.h>

namespace platform::x11 {
namespace {

// Two monitors side by side, the right one primary and twice as dense: 85 mm for 640 pixels is
// 191 pixels an inch; the left one 96.
X11Monitors twoMonitors() {
    return X11Monitors(
        {{"Left", 0, 0, 640, 800, 169, 212, false}, {"Right", 640, 100, 640, 700, 85, 93, true}}, 1280, 800);
}

TEST(X11MonitorsTest, MonitorsBecomeDisplaysPrimaryFirstWithScreenFramesScalesAndASpaceForEachDesktop) {
    auto displays = twoMonitors().displays(3, 1);
    ASSERT_EQ(displays.size(), 2u);
    // The primary has the screens' origin at its bottom left; y goes up, so the left monitor,
    // whose bottom is 0 pixels lower on the root window, starts at y 0 too.
    EXPECT_EQ(displays[0].identifier, "X11 monitor Right");
    EXPECT_EQ(displays[0].frame, Rect(0, 0, 640, 700));
    EXPECT_EQ(displays[0].backingScaleFactor, 2.0);
    EXPECT_EQ(displays[1].identifier, "X11 monitor Left");
    EXPECT_EQ(displays[1].frame, Rect(-640, 0, 640, 800));
    EXPECT_EQ(displays[1].backingScaleFactor, 1.0);
    for (std::size_t monitor = 0; monitor < 2; ++monitor) {
        ASSERT_EQ(displays[monitor].spaces.size(), 3u);
        for (std::uint32_t desktop = 0; desktop < 3; ++desktop) {
            EXPECT_EQ(displays[monitor].spaces[desktop], X11Monitors::space(monitor, desktop));
        }
        EXPECT_EQ(displays[monitor].currentSpace, X11Monitors::space(monitor, 1));
    }
    // Spaces are distinct across monitors and the primary's are numbered from 1.
    EXPECT_EQ(X11Monitors::space(0, 0), 1u);
    EXPECT_NE(X11Monitors::space(1, 0), X11Monitors::space(0, 1));
}

TEST(X11MonitorsTest, AWindowBelongsToTheMonitorOfItsCentreOrTheNearestAndIsPlacedFromThePrimary) {
    const X11Monitors monitors = twoMonitors();
    struct Case {
        int x, y, width, height;
        std::size_t monitor;
    };
    for (const Case& c : {Case{100, 100, 200, 200, 1}, Case{700, 200, 200, 200, 0},
                          Case{500, 100, 300, 100, 0},  // centre at 650: the right one
                          Case{2000, 300, 100, 100, 0}, Case{-500, 300, 100, 100, 1}}) {
        EXPECT_EQ(monitors.monitorOf(c.x, c.y, c.width, c.height), c.monitor) << c.x << "," << c.y;
    }
    EXPECT_EQ(monitors.windowFrame(100, 150, 200, 100), Rect(-540, 50, 200, 100));
    EXPECT_EQ(monitors.screenPoint(700, 200), (Point{60, 600}));
}

TEST(X11MonitorsTest, WithoutMonitorsTheRootWindowIsOneDisplayAndDensityNeedsASize) {
    auto displays = X11Monitors({}, 1280, 800).displays(0, 5);
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].frame, Rect(0, 0, 1280, 800));
    EXPECT_EQ(displays[0].backingScaleFactor, 1.0);  // no size in millimetres: standard density
    ASSERT_EQ(displays[0].spaces.size(), 1u) << "at least one desktop";
    EXPECT_EQ(displays[0].currentSpace, X11Monitors::space(0, 0)) << "a current desktop past the end";
}

}  // namespace
}  // namespace platform::x11
