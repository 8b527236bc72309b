// Pictures of real windows through the Composite extension, read by the program's own image
// retriever: a window painted in a known colour gives a picture of that colour even when another
// window covers it; and the server keeps copies of windows only while their pictures are asked for.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Application/Model/WindowImageRetriever.h"
#include "Application/Testing/X11/X11BackendTest.h"
#include "Platform/WindowServer/WindowList.h"
#include "Platform/X11/X11WindowImages.h"

namespace velmar {
namespace {

namespace backend = platform::backend;
using namespace std::chrono_literals;

class X11WindowImagesTest : public testing::X11BackendTest {
protected:
    // A red 320 x 200 window its client draws itself ("Painted Window"), wholly covered by a green
    // one that is active: its model number and its client's process. `how`: the client draws in
    // the window itself ("--paint") or in a window inside it ("--paint-inside").
    void coveredPaintedWindow(std::optional<WindowID>& number, pid_t& painter, const char* how = "--paint") {
        painter = x.spawn({testing::testClientPath(), how, "--colour", "d02010", "Painted", "Painted Window"});
        const std::uint32_t painted = client("Painted Window");
        x.run({"xdotool", "windowmove", std::to_string(painted), "200", "200"});
        x.spawn({testing::testClientPath(), "--colour", "10c040", "--size", "1200x740", "Cover", "Cover Window"});
        const std::uint32_t cover = client("Cover Window");
        x.requestActive(cover);
        ASSERT_TRUE(pumpUntil([&] {
            number = backend::realDesktop()->modelWindow(painted);
            const testing::RootRect place = x.placeOf(painted);
            return number && x.activeWindow() == cover && x.placeOf(cover).contains(place) &&
                   x.capture(place).pixel(160, 100) == 0xFF10C040u;
        })) << testing::describe(x.placeOf(painted))
            << " is not covered by " << testing::describe(x.placeOf(cover));
    }
};

std::uint32_t centreOf(const platform::Bitmap& image) {
    return image.pixel(image.pixelsWide() / 2, image.pixelsHigh() / 2);
}

TEST_F(X11WindowImagesTest, AnIdleDesktopCostsTheServerNoCopiesOfWindowsAndACoveredWindowIsStillPictured) {
    // A red window, then 100 small ones of another client and one far larger than the screen in
    // front of everything. Kept copies would cost the server 256 kB for each small window and
    // 144 MB for the large one.
    const pid_t redClient = x.spawn({testing::testClientPath(), "--colour", "d02010", "Red", "Red Window"});
    const std::uint32_t red = client("Red Window");
    std::vector<std::string> smalls = {testing::testClientPath(), "Small"};
    for (int index = 0; index < 100; ++index) {
        smalls.push_back("Small " + std::to_string(index));
    }
    const pid_t smallClient = x.spawn(smalls);
    const pid_t largeClient = x.spawn(
        {testing::testClientPath(), "--colour", "3060c0", "--size", "6000x6000", "Large", "Large Window"});
    // openbox takes a hundred new windows in one at a time, placing and focusing each, and the
    // large one after them: on a busy machine that outlasts the bound for one window.
    const std::uint32_t large = client("Large Window", std::chrono::seconds{60});
    const std::uint32_t lastSmall = client("Small 99", std::chrono::seconds{60});
    std::optional<WindowID> redNumber;
    std::optional<WindowID> largeNumber;
    ASSERT_TRUE(pumpUntil([&] {
        redNumber = backend::realDesktop()->modelWindow(red);
        largeNumber = backend::realDesktop()->modelWindow(large);
        return redNumber && largeNumber && backend::realDesktop()->modelWindow(lastSmall);
    }));
    ASSERT_EQ(x.placeOf(large).width, 6000) << "the window manager made the large window smaller";
    x.run({"xdotool", "windowmove", std::to_string(red), "200", "200"});
    x.requestActive(large);
    ASSERT_TRUE(x.waitUntil(
        [&] { return x.activeWindow() == large && x.placeOf(large).contains(x.placeOf(red)); }, deadline))
        << testing::describe(x.placeOf(red)) << " is not under " << testing::describe(x.placeOf(large));

    // The server's pixmap memory for this process (the desktop's connection) and for the windows'
    // clients, with whom the server counts the copies of their windows.
    auto held = [&]() -> std::optional<std::uint64_t> {
        std::uint64_t total = 0;
        for (const pid_t process : {::getpid(), redClient, smallClient, largeClient}) {
            const auto bytes = x.pixmapBytesOf(process);
            if (!bytes) {
                return std::nullopt;
            }
            total += *bytes;
        }
        return total;
    };
    ASSERT_TRUE(held().has_value()) << "the server does not say what it holds for a client";
    EXPECT_LT(*held(), 1u << 20) << "copies of windows kept while nothing asks for their pictures";

    // The red window is hidden behind the large one: its picture is still its own.
    WindowImageRetriever retriever;
    std::optional<platform::Bitmap> image;
    ASSERT_TRUE(pumpUntil([&] {
        image = retriever.captureImage(*redNumber);
        return image.has_value();
    }));
    EXPECT_EQ(centreOf(*image), 0xFFD02010u) << "the covered window's own picture";
    EXPECT_EQ(image->pixel(0, 0), 0xFFD02010u);
    EXPECT_EQ(image->pixel(319, 199), 0xFFD02010u);

    // Larger than any screen: no picture rather than a copy of 144 MB.
    EXPECT_FALSE(retriever.captureImage(*largeNumber).has_value());
    const std::uint64_t oneWindow = 320 * 200 * 4;
    EXPECT_GE(x.pixmapBytesOf(redClient).value_or(0), oneWindow)
        << "the red window's copy, while its picture is in use";
    EXPECT_LT(*held(), 2 * oneWindow + (1u << 20)) << "copies of windows whose pictures nobody asked for";
}

// The client draws in the window itself ("--paint") or in a window inside it ("--paint-inside").
class X11ClientDrawnWindowImagesTest : public X11WindowImagesTest,
                                       public ::testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(DrawnBy,
                         X11ClientDrawnWindowImagesTest,
                         ::testing::Values("--paint", "--paint-inside"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "--paint" ? "itself" : "aWindowInside";
                         });

TEST_P(X11ClientDrawnWindowImagesTest, ACoveredWindowItsClientPaintsShowsItselfInItsFirstPicture) {
    // As most applications do, the client draws its window when told (no background of the
    // server's), in the window itself or, as toolkits do, in windows inside it that alone hear of
    // their exposures; a copy begun while the window is covered holds the cover until it has.
    std::optional<WindowID> number;
    pid_t painter = 0;
    ASSERT_NO_FATAL_FAILURE(coveredPaintedWindow(number, painter, GetParam()));

    const auto image = WindowImageRetriever().captureImage(*number);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(centreOf(*image), 0xFFD02010u) << "the first picture shows what covers the window";
    EXPECT_EQ(image->pixel(0, 0), 0xFFD02010u);
    EXPECT_EQ(image->pixel(319, 199), 0xFFD02010u);
}

TEST_P(X11ClientDrawnWindowImagesTest, AClientThatDrawsOnlyAfterTheFirstPictureIsPicturedOnceItHasDrawn) {
    // A client that draws its window itself, covered, and too busy to repaint it when its picture
    // is first asked for (stopped here): its first picture cannot show it, but once it has drawn,
    // the window server says so and the next picture does.
    std::optional<WindowID> number;
    pid_t painter = 0;
    ASSERT_NO_FATAL_FAILURE(coveredPaintedWindow(number, painter, GetParam()));

    std::vector<platform::WindowNumber> told;
    const auto token = platform::windowserver::addLatePictureHandler(
        [&told](platform::WindowNumber window) { told.push_back(window); });
    // Taken away whatever happens, so that no later news reaches this test's list once it is gone.
    const std::shared_ptr<void> unregister(nullptr, [token](void*) {
        platform::windowserver::removeLatePictureHandler(token);
    });
    WindowImageRetriever retriever;
    x.pause(painter);
    // Taken on a thread of its own while this one reads the server's events, as the program's
    // pictures are taken on a queue while its event thread reads. Whatever it shows: the client has
    // not drawn it.
    auto first = std::async(std::launch::async, [&] { return retriever.captureImage(*number); });
    const bool taken = pumpUntil([&] { return first.wait_for(0s) == std::future_status::ready; });
    x.resume(painter);
    ASSERT_TRUE(taken);
    ASSERT_TRUE(first.get().has_value());

    const bool newsCame = pumpUntil([&] { return std::find(told.begin(), told.end(), *number) != told.end(); });
    ASSERT_TRUE(newsCame) << "no news of the window drawn after its picture";
    const auto image = retriever.captureImage(*number);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(centreOf(*image), 0xFFD02010u) << "the picture after the news shows the window drawn";
    EXPECT_EQ(image->pixel(0, 0), 0xFFD02010u);
    EXPECT_EQ(image->pixel(319, 199), 0xFFD02010u);
    EXPECT_EQ(std::count(told.begin(), told.end(), *number), 1) << "told more than once of one drawing";
}

// A connection of the test's own to a server without a window manager, with windows made directly.
class X11WindowCopiesTest : public ::testing::Test {
protected:
    X11WindowCopiesTest() : connection(xcb_connect(x.display().c_str(), nullptr)) {
        if (xcb_connection_has_error(connection) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~X11WindowCopiesTest() override { xcb_disconnect(connection); }

    std::uint32_t makeWindow(int width, int height, std::uint32_t colour, bool shown = true) {
        const std::uint32_t window = xcb_generate_id(connection);
        const std::uint32_t values[] = {colour, 1u};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (shown) {
            xcb_map_window(connection, window);
        }
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        return window;
    }
    std::uint64_t held() { return x.pixmapBytesOf(::getpid()).value_or(~std::uint64_t{0}); }

    static constexpr std::chrono::milliseconds deadline{10000};
    testing::XvfbDesktop x{1, false};
    xcb_connection_t* connection;
    xcb_screen_t* screen = nullptr;
};

TEST_F(X11WindowCopiesTest, AWindowIsCopiedOnlyWhileItsPicturesAreAskedForAndNeverAboveTheBudget) {
    platform::x11::X11WindowImages::Limits limits;
    limits.hold = 2s;
    limits.redirectPixels = 100000;
    platform::x11::X11WindowImages images(connection, limits);
    ASSERT_TRUE(images.available());
    ASSERT_EQ(held(), 0u);

    struct Case {
        const char* what;
        int width, height;
        bool shown;
        bool pictured;
    };
    for (const Case& c : {Case{"a window above the budget", 400, 400, true, false},
                          Case{"a window not shown", 320, 200, false, false},
                          Case{"a window within the budget", 320, 200, true, true}}) {
        SCOPED_TRACE(c.what);
        const std::uint32_t window = makeWindow(c.width, c.height, 0x3060C0, c.shown);
        const auto image = images.capture(window, "window");
        ASSERT_EQ(image.has_value(), c.pictured);
        if (!c.pictured) {
            EXPECT_EQ(images.redirectedCount(), 0u);
            EXPECT_EQ(held(), 0u);
            continue;
        }
        EXPECT_EQ(centreOf(*image), 0xFF3060C0u);
        EXPECT_EQ(images.redirectedCount(), 1u);
        EXPECT_GE(held(), std::uint64_t{320 * 200 * 4}) << "the window's copy while its picture is in use";
        // Nothing asks again: the copy goes.
        EXPECT_TRUE(x.waitUntil([&] { return images.redirectedCount() == 0 && held() == 0; }, deadline))
            << held() << " bytes still held";
        // Asked again, it is copied again.
        ASSERT_TRUE(images.capture(window, "window").has_value());
        EXPECT_EQ(images.redirectedCount(), 1u);
        xcb_destroy_window(connection, window);
        xcb_flush(connection);
    }
}

// A window pictured again (its picture asked for along with the naming of its pixmap, at the size
// it had) shows what it shows now, at the size it has now: repainted, grown, shrunk.
TEST_F(X11WindowCopiesTest, AWindowPicturedAgainShowsWhatItShowsNowAtItsSizeNow) {
    platform::x11::X11WindowImages images(connection);
    ASSERT_TRUE(images.available());
    const std::uint32_t window = makeWindow(320, 200, 0x3060C0);
    const auto first = images.capture(window, "window");
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(centreOf(*first), 0xFF3060C0u);
    struct Step {
        const char* what;
        int width, height;
        std::uint32_t colour;
    };
    for (const Step& step : {Step{"repainted", 320, 200, 0xC06030}, Step{"grown", 400, 300, 0x20A040},
                             Step{"shrunk", 200, 150, 0x8040B0}, Step{"as it was", 200, 150, 0x8040B0}}) {
        SCOPED_TRACE(step.what);
        const std::uint32_t size[] = {static_cast<std::uint32_t>(step.width), static_cast<std::uint32_t>(step.height)};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, &step.colour);
        xcb_clear_area(connection, 0, window, 0, 0, 0, 0);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        const auto image = images.capture(window, "window");
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->pixelsWide(), step.width);
        EXPECT_EQ(image->pixelsHigh(), step.height);
        EXPECT_EQ(centreOf(*image), 0xFF000000u | step.colour);
        EXPECT_EQ(image->pixel(step.width - 1, step.height - 1), 0xFF000000u | step.colour);
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
}

TEST_F(X11WindowCopiesTest, AWindowAnotherClientRedirectsIsPicturedWithoutACopyOfOurOwn) {
    // As a compositing manager redirects every window, another connection redirects this one.
    xcb_connection_t* compositor = xcb_connect(x.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(compositor), 0);
    const std::uint32_t window = makeWindow(320, 200, 0x10C040);
    xcb_composite_redirect_window(compositor, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    std::free(xcb_get_input_focus_reply(compositor, xcb_get_input_focus(compositor), nullptr));

    platform::x11::X11WindowImages images(connection);
    const auto image = images.capture(window, "window");
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(centreOf(*image), 0xFF10C040u);
    EXPECT_EQ(images.redirectedCount(), 0u);
    xcb_disconnect(compositor);
}

TEST_F(X11WindowCopiesTest, ACoveredWindowNoClientRepaintsIsPicturedAtOnceInItsBackground) {
    // No client listens to Expose on the window: what its redirection uncovers is filled by the
    // server with its background, and nobody will draw more. Its first picture waits for nothing
    // (here the longest wait is far beyond the bound below).
    platform::x11::X11WindowImages::Limits limits;
    limits.repaintWait = std::chrono::minutes{2};
    platform::x11::X11WindowImages images(connection, limits);
    const std::uint32_t window = makeWindow(320, 200, 0xD02010);
    makeWindow(640, 480, 0x10C040);  // over the whole of it

    auto capture = std::async(std::launch::async, [&] { return images.capture(window, "window"); });
    ASSERT_EQ(capture.wait_for(std::chrono::seconds{60}), std::future_status::ready)
        << "the picture waited for a repaint that no client is told to make";
    const auto image = capture.get();
    ASSERT_TRUE(image.has_value());
    for (const auto& [px, py] : {std::pair{0, 0}, std::pair{160, 100}, std::pair{319, 199}}) {
        EXPECT_EQ(image->pixel(px, py), 0xFFD02010u) << "at " << px << "," << py;
    }
}

TEST_F(X11WindowImagesTest, AWindowCoveredByAnotherStillGivesItsOwnPicture) {
    x.spawn({testing::testClientPath(), "--colour", "d02010", "Red", "Red Window"});
    const std::uint32_t red = client("Red Window");
    std::optional<WindowID> number;
    ASSERT_TRUE(pumpUntil([&] { return (number = backend::realDesktop()->modelWindow(red)).has_value(); }));

    WindowImageRetriever retriever;
    auto centre = [](const platform::Bitmap& image) {
        return image.pixel(image.pixelsWide() / 2, image.pixelsHigh() / 2);
    };
    std::optional<platform::Bitmap> image;
    ASSERT_TRUE(pumpUntil([&] {
        image = retriever.captureImage(*number);
        return image && centre(*image) == 0xFFD02010u;
    })) << (image ? image->description() : "no picture");
    EXPECT_EQ(image->pixelsWide(), 320);
    EXPECT_EQ(image->pixelsHigh(), 200);

    // A green window over the whole screen, in front.
    x.spawn({testing::testClientPath(), "--colour", "10c040", "Green", "Green Cover"});
    const std::uint32_t green = client("Green Cover");
    x.run({"xdotool", "windowsize", std::to_string(green), "1280", "800", "windowmove", std::to_string(green),
           "0", "0"});
    x.requestActive(green);
    ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == green; }, deadline));
    std::optional<WindowID> greenNumber;
    ASSERT_TRUE(pumpUntil([&] {
        greenNumber = backend::realDesktop()->modelWindow(green);
        auto cover = greenNumber ? retriever.captureImage(*greenNumber) : std::nullopt;
        // the whole screen wide, scaled down
        return cover && cover->pixelsWide() == platform::x11::X11WindowImages::maxSide &&
               centre(*cover) == 0xFF10C040u;
    }));

    image = retriever.captureImage(*number);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(centre(*image), 0xFFD02010u) << "the covered window's own picture";
    EXPECT_EQ(image->pixel(0, 0), 0xFFD02010u);
    EXPECT_EQ(image->pixel(319, 199), 0xFFD02010u);
}

TEST_F(X11WindowImagesTest, ANewWindowGivenTheNumberOfOneDestroyedIsPicturedAsItself) {
    // A client picks its windows' numbers from its own range: one destroyed, its number can be given
    // at once to a new window, as a client that has gone through its range does.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owner(
        xcb_connect(x.display().c_str(), nullptr), xcb_disconnect);
    xcb_connection_t* connection = owner.get();
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::uint32_t window = xcb_generate_id(connection);
    auto show = [&](std::uint32_t colour, const std::string& title) {
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 320, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &colour);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(title.size()), title.data());
        xcb_map_window(connection, window);
        xcb_flush(connection);
    };
    // The window in the model and shown by the window manager, as the switcher finds it.
    auto listedAndShown = [&] {
        std::optional<WindowID> number;
        EXPECT_TRUE(pumpUntil([&] {
            number = backend::realDesktop()->modelWindow(window);
            return number && x.viewable(window);
        }));
        return number;
    };
    WindowImageRetriever retriever;

    show(0xD02010, "First");
    const auto first = listedAndShown();
    ASSERT_TRUE(first.has_value());
    const auto before = retriever.captureImage(*first);
    ASSERT_TRUE(before.has_value());
    EXPECT_EQ(centreOf(*before), 0xFFD02010u);

    // Destroyed while its copy is held (its last picture is moments old), then the number again.
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    ASSERT_TRUE(pumpUntil([&] { return !backend::realDesktop()->modelWindow(window).has_value(); }));
    show(0x10C040, "Second");
    const auto second = listedAndShown();
    ASSERT_TRUE(second.has_value());
    ASSERT_NE(*second, *first);

    const auto after = retriever.captureImage(*second);
    ASSERT_TRUE(after.has_value()) << "no preview of the new window";
    EXPECT_EQ(centreOf(*after), 0xFF10C040u);
}

TEST(X11WindowImageScalingTest, APictureLargerThanTheLimitIsScaledDownInProportionAndAveraged) {
    // Left half black, right half white, 1600 × 400: 800 × 200 at most, a grey seam where the
    // halves meet only when averaged across it.
    std::vector<std::uint32_t> pixels(1600 * 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 1600; ++x) {
            pixels[static_cast<std::size_t>(y) * 1600 + x] = x < 800 ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    struct Case {
        int width, height, maxSide, wantWidth, wantHeight;
    };
    for (const Case& c :
         {Case{1600, 400, 800, 800, 200}, Case{1600, 400, 1600, 1600, 400}, Case{1600, 400, 3, 3, 1}}) {
        auto image = platform::x11::scaledDown(c.width, c.height, pixels.data(), c.maxSide, "picture");
        EXPECT_EQ(image.pixelsWide(), c.wantWidth) << c.maxSide;
        EXPECT_EQ(image.pixelsHigh(), c.wantHeight) << c.maxSide;
        EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
        EXPECT_EQ(image.pixel(c.wantWidth - 1, c.wantHeight - 1), 0xFFFFFFFFu);
    }
    // Three columns over two halves: the middle one averages both.
    auto three = platform::x11::scaledDown(1600, 400, pixels.data(), 3, "picture");
    EXPECT_EQ(three.pixel(1, 0), 0xFF7F7F7Fu);  // 267 black and 266 white pixels
}

}  // namespace
}  // namespace velmar
