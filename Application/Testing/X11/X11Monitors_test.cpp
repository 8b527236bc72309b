// Monitors, desktops and the pointer of a real X server as the platform's screens, spaces and
// mouse, on the test's own Xvfb: the server's monitor is the screen, the pointer is read from the
// server, windows follow their desktop, a change of the count of desktops gives every display that
// many spaces, and a minimised window is minimised.
#include <gtest/gtest.h>

#include <optional>

#include "Application/Testing/X11/X11BackendTest.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Screen/Screen.h"
#include "Platform/X11/X11Monitors.h"

namespace velmar {
namespace {

namespace backend = platform::backend;
using platform::x11::X11Monitors;

class X11ScreensTest : public testing::X11BackendTest {
protected:
    static platform::headless::HeadlessDesktop& model() {
        return platform::headless::HeadlessDesktop::shared();
    }
    std::optional<platform::headless::WindowState> modelWindow(std::uint32_t native) {
        auto number = backend::realDesktop()->modelWindow(native);
        for (const auto& window : model().windows()) {
            if (number && window.number == *number) {
                return window;
            }
        }
        return std::nullopt;
    }
};

TEST_F(X11ScreensTest, ScreensPointerDesktopsAndMinimisingFollowTheServer) {
    auto screens = platform::screen::screens();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].frame, platform::Rect(0, 0, 1280, 800));
    EXPECT_EQ(screens[0].backingScaleFactor, 1.0);
    EXPECT_EQ(model().spaces(screens[0].displayIdentifier).size(), 2u);

    // Screens have y up from the bottom of the primary display.
    x.run({"xdotool", "mousemove", "700", "100"});
    EXPECT_EQ(platform::screen::mouseLocation(), (platform::Point{700, 700}));

    x.spawn({testing::testClientPath(), "Mover", "Mover Window"});
    const std::uint32_t window = client("Mover Window");
    auto spaceOf = [&] {
        auto state = modelWindow(window);
        return state && state->spaces.size() == 1 ? state->spaces.front() : 0;
    };
    ASSERT_TRUE(pumpUntil([&] { return spaceOf() == X11Monitors::space(0, 0); })) << spaceOf();
    // Its frame follows a move.
    x.run({"xdotool", "windowmove", "--sync", std::to_string(window), "300", "200"});
    EXPECT_TRUE(pumpUntil([&] { return modelWindow(window)->frame.origin.x >= 300; }))
        << platform::describe(modelWindow(window)->frame);
    x.run({"xdotool", "set_desktop_for_window", std::to_string(window), "1"});
    EXPECT_TRUE(pumpUntil([&] { return spaceOf() == X11Monitors::space(0, 1); })) << spaceOf();

    // A third desktop: three spaces, the window still on its own.
    x.run({"xdotool", "set_num_desktops", "3"});
    EXPECT_TRUE(pumpUntil([&] {
        auto identifiers = model().displayIdentifiers();
        return identifiers.size() == 1 && model().spaces(identifiers.front()).size() == 3;
    }));
    EXPECT_TRUE(pumpUntil([&] { return spaceOf() == X11Monitors::space(0, 1); })) << spaceOf();

    // Shown and then minimised.
    x.run({"xdotool", "set_desktop", "1"});
    EXPECT_TRUE(pumpUntil([&] {
        return model().currentSpace(model().displayIdentifiers().front()) == X11Monitors::space(0, 1);
    }));
    x.run({"xdotool", "windowminimize", std::to_string(window)});
    EXPECT_TRUE(pumpUntil([&] { return modelWindow(window) && modelWindow(window)->minimized; }));
}

}  // namespace
}  // namespace velmar
