#include "Platform/X11/X11WindowImages.h"

#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform::x11 {

X11WindowImages::X11WindowImages(xcb_connection_t* connection) : connection_(connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_composite_id);
    if (extension == nullptr || extension->present == 0) {
        return;
    }
    // NameWindowPixmap needs version 0.2.
    xcb_composite_query_version_reply_t* version = xcb_composite_query_version_reply(
        connection_, xcb_composite_query_version(connection_, 0, 4), nullptr);
    available_ = version != nullptr && (version->major_version > 0 || version->minor_version >= 2);
    std::free(version);
}

void X11WindowImages::redirect(std::uint32_t window) {
    if (available_) {
        xcb_composite_redirect_window(connection_, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
}

std::optional<Bitmap> X11WindowImages::capture(std::uint32_t window, const std::string& name) {
    if (!available_) {
        return std::nullopt;
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    if (xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_composite_name_window_pixmap_checked(connection_, window, pixmap))) {
        std::free(error);  // not shown now: no pixmap
        return std::nullopt;
    }
    std::optional<Bitmap> image;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, pixmap), nullptr);
    if (geometry != nullptr && geometry->width > 0 && geometry->height > 0 &&
        (geometry->depth == 24 || geometry->depth == 32)) {
        xcb_get_image_reply_t* reply =
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                              geometry->width, geometry->height, ~0u),
                                nullptr);
        const std::size_t count = static_cast<std::size_t>(geometry->width) * geometry->height;
        if (reply != nullptr && static_cast<std::size_t>(xcb_get_image_data_length(reply)) >= count * 4) {
            // 32 bits a pixel in the server's order (little-endian here): 0xAARRGGBB, with no
            // alpha at depth 24.
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
            std::vector<std::uint32_t> pixels(data, data + count);
            if (geometry->depth == 24) {
                for (auto& pixel : pixels) {
                    pixel |= 0xFF000000u;
                }
            }
            image = scaledDown(geometry->width, geometry->height, pixels.data(), maxSide, name);
        }
        std::free(reply);
    }
    std::free(geometry);
    xcb_free_pixmap(connection_, pixmap);
    xcb_flush(connection_);
    return image;
}

Bitmap scaledDown(int width, int height, const std::uint32_t* pixels, int maxSide, std::string name) {
    const int longer = std::max(width, height);
    if (longer <= maxSide) {
        return Bitmap::fromPixels(width, height,
                                  std::vector<std::uint32_t>(pixels, pixels + std::size_t(width) * height),
                                  std::move(name));
    }
    const int newWidth = std::max(1, static_cast<int>(static_cast<long long>(width) * maxSide / longer));
    const int newHeight = std::max(1, static_cast<int>(static_cast<long long>(height) * maxSide / longer));
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(newWidth) * newHeight);
    for (int y = 0; y < newHeight; ++y) {
        const int top = static_cast<int>(static_cast<long long>(y) * height / newHeight);
        const int bottom =
            std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * height / newHeight));
        for (int x = 0; x < newWidth; ++x) {
            const int left = static_cast<int>(static_cast<long long>(x) * width / newWidth);
            const int right =
                std::max(left + 1, static_cast<int>(static_cast<long long>(x + 1) * width / newWidth));
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int row = top; row < bottom; ++row) {
                for (int column = left; column < right; ++column) {
                    const std::uint32_t pixel = pixels[static_cast<std::size_t>(row) * width + column];
                    for (int channel = 0; channel < 4; ++channel) {
                        sum[channel] += (pixel >> (channel * 8)) & 0xFFu;
                    }
                }
            }
            const auto area = static_cast<std::uint64_t>(bottom - top) * (right - left);
            std::uint32_t average = 0;
            for (int channel = 0; channel < 4; ++channel) {
                average |= static_cast<std::uint32_t>((sum[channel] + area / 2) / area) << (channel * 8);
            }
            scaled[static_cast<std::size_t>(y) * newWidth + x] = average;
        }
    }
    return Bitmap::fromPixels(newWidth, newHeight, std::move(scaled), std::move(name));
}

}  // namespace platform::x11
