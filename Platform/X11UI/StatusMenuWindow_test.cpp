#include "Platform/X11UI/StatusMenuWindow.h"

#include <gtest/gtest.h>

namespace platform::x11ui {
namespace {

// Screen coordinates run up from the bottom: "below" the icon is under its minY.
TEST(StatusMenuWindowPlacement, BelowTheItemWhereItFitsElseAboveAlwaysInsideTheWorkArea) {
    const Rect workArea(0, 0, 1280, 776);  // a panel of 24 pixels at the top of an 800-pixel screen
    const Size menu(300, 200);
    struct Case {
        const char* name;
        Rect item;
        Rect expected;
    };
    const Case cases[] = {
        {"room below: under the item, at its left edge", Rect(100, 776, 22, 24), Rect(100, 576, 300, 200)},
        {"a tray at the bottom: above the item", Rect(100, -24, 22, 24), Rect(100, 0, 300, 200)},
        {"at the right edge: moved left to stay inside", Rect(1258, 776, 22, 24), Rect(980, 576, 300, 200)},
        {"left of the work area: moved right", Rect(-50, 776, 22, 24), Rect(0, 576, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusMenuWindow::placement(menu, c.item, workArea), c.expected);
    }
    // Room on neither side (300 below, 452 above): on the larger side, moved down to stay inside.
    EXPECT_EQ(StatusMenuWindow::placement(Size(300, 500), Rect(100, 300, 22, 24), workArea),
              Rect(100, 276, 300, 500));
    // Taller than the work area: its top row stays on screen.
    const Rect tall = StatusMenuWindow::placement(Size(300, 900), Rect(100, 776, 22, 24), workArea);
    EXPECT_EQ(tall.maxY(), workArea.maxY());
}

}  // namespace
}  // namespace platform::x11ui
