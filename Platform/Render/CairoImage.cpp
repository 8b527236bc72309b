#include "Platform/Render/CairoImage.h"

#include <cstdint>
#include <vector>

namespace platform::render {

cairo_surface_t* surfaceFromImage(const Image& image) {
    int width = image.pixelsWide(), height = image.pixelsHigh();
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width > 0 ? width : 1, height > 0 ? height : 1);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t argb = image.pixel(x, y);
            std::uint32_t a = argb >> 24;
            auto premultiply = [a](std::uint32_t channel) { return (channel * a + 127) / 255; };
            row[x] = (a << 24) | (premultiply((argb >> 16) & 0xFF) << 16) |
                     (premultiply((argb >> 8) & 0xFF) << 8) | premultiply(argb & 0xFF);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

Image imageFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    cairo_format_t format = cairo_image_surface_get_format(surface);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t value = row[x];
            std::uint32_t a = format == CAIRO_FORMAT_RGB24 ? 255 : value >> 24;
            auto unpremultiply = [a](std::uint32_t channel) {
                return a == 0 ? 0 : (channel * 255 + a / 2) / a;
            };
            std::uint32_t r = unpremultiply((value >> 16) & 0xFF), g = unpremultiply((value >> 8) & 0xFF),
                          b = unpremultiply(value & 0xFF);
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = (a << 24) | (std::min<std::uint32_t>(r, 255) << 16) |
                                                  (std::min<std::uint32_t>(g, 255) << 8) |
                                                  std::min<std::uint32_t>(b, 255);
        }
    }
    return Image::fromPixels(width, height, std::move(pixels));
}

}  // namespace platform::render
