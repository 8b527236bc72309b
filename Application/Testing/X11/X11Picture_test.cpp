// A picture in memory shared with the X server: the server reads its pixels when it gets to the
// put, so the picture may be drawn into again only once it has. While another client holds the
// server, the put waits, and so must the next drawing.
#include "Platform/X11UI/X11Picture.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <stdexcept>

#include "Application/Testing/X11/XvfbDesktop.h"

namespace platform::x11ui {
namespace {

using namespace std::chrono_literals;

class X11PictureTest : public ::testing::Test {
protected:
    X11PictureTest() : connection(xcb_connect(x.display().c_str(), nullptr)) {
        if (xcb_connection_has_error(connection) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    }
    ~X11PictureTest() override { xcb_disconnect(connection); }

    void fill(X11Picture& picture, std::uint32_t colour) {
        cairo_surface_t* surface = picture.surface();
        cairo_surface_flush(surface);
        auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int row = 0; row < picture.height(); ++row) {
            auto* pixels = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
            for (int column = 0; column < picture.width(); ++column) {
                pixels[column] = colour;
            }
        }
        cairo_surface_mark_dirty(surface);
    }

    std::uint32_t centreOf(std::uint32_t window, int width, int height) {
        auto* reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, static_cast<std::int16_t>(width / 2),
                          static_cast<std::int16_t>(height / 2), 1, 1, ~0u),
            nullptr);
        std::uint32_t pixel = 0;
        if (reply != nullptr && xcb_get_image_data_length(reply) >= 4) {
            std::memcpy(&pixel, xcb_get_image_data(reply), 4);
        }
        std::free(reply);
        return pixel & 0xFFFFFFu;
    }

    velmar::testing::XvfbDesktop x{1, false};
    xcb_connection_t* connection;
    xcb_screen_t* screen = nullptr;
};

TEST_F(X11PictureTest, APictureIsDrawnIntoAgainOnlyOnceTheServerHasReadTheLastPut) {
    constexpr int width = 200;
    constexpr int height = 100;
    const std::uint32_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1u};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    const std::uint32_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);
    auto picture = X11Picture::make(width, height, connection, true);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(picture->shared()) << "the server does not take shared memory here";

    for (const std::uint32_t colour : {0xD02010u, 0x10C040u}) {
        SCOPED_TRACE(colour);
        // Another client holds the server: it reads nothing of ours until let go.
        const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> holder(
            xcb_connect(x.display().c_str(), nullptr), xcb_disconnect);
        ASSERT_EQ(xcb_connection_has_error(holder.get()), 0);
        xcb_grab_server(holder.get());
        std::free(xcb_get_input_focus_reply(holder.get(), xcb_get_input_focus(holder.get()), nullptr));

        fill(*picture, colour);
        picture->put(window, gc, screen->root_depth, 0, height);
        xcb_flush(connection);
        auto read = std::async(std::launch::async, [&] { picture->waitUntilRead(); });
        EXPECT_EQ(read.wait_for(200ms), std::future_status::timeout)
            << "taken as read while the server could not have read it";
        xcb_ungrab_server(holder.get());
        xcb_flush(holder.get());
        ASSERT_EQ(read.wait_for(20s), std::future_status::ready) << "never taken as read";

        // Drawn into again: what the window shows is what was put.
        fill(*picture, 0x3060C0u);
        EXPECT_EQ(centreOf(window, width, height), colour);
        // A second wait with nothing put since has nothing to wait for.
        auto again = std::async(std::launch::async, [&] { picture->waitUntilRead(); });
        EXPECT_EQ(again.wait_for(20s), std::future_status::ready);
    }
}

// A picture made ahead has the server write its shared pages once (so that the first put does not
// fault them in one by one) and is clear afterwards: what the server wrote, the screen's pixels,
// is not left under the first drawing.
TEST_F(X11PictureTest, APictureMadeAheadIsClearAfterTheServerWroteIt) {
    constexpr int width = 64;
    constexpr int height = 48;
    // Something on screen for the server to copy: a window of one colour over the picture's place.
    const std::uint32_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {0xD02010u, 1u};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    ASSERT_EQ(centreOf(screen->root, width, height), 0xD02010u);

    for (const bool share : {true, false}) {
        SCOPED_TRACE(share ? "shared" : "not shared");
        auto picture = X11Picture::make(width, height, connection, share);
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->shared(), share);
        fill(*picture, 0x3060C0u);
        picture->touch(screen->root);
        // Anything the server wrote late would show here.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        cairo_surface_t* surface = picture->surface();
        cairo_surface_flush(surface);
        const auto* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        int unclear = 0;
        for (int row = 0; row < height; ++row) {
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(row) * stride);
            for (int column = 0; column < width; ++column) {
                unclear += pixels[column] != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(unclear, 0);
    }
}

}  // namespace
}  // namespace platform::x11ui
