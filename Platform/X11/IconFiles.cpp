#include "Platform/X11/IconFiles.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxIconFileBytes = 4 * 1024 * 1024;
constexpr int kMaxIconFilePixels = 1024;

// The width and height a PNG's header claims; nullopt when it is no PNG.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngSize(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return std::nullopt;
    }
    static constexpr std::array<unsigned char, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(signature.begin(), signature.end(), header.begin()) ||
        std::string(header.begin() + 12, header.begin() + 16) != "IHDR") {
        return std::nullopt;
    }
    auto bigEndian = [&](std::size_t at) {
        return (std::uint32_t(header[at]) << 24) | (std::uint32_t(header[at + 1]) << 16) |
               (std::uint32_t(header[at + 2]) << 8) | std::uint32_t(header[at + 3]);
    };
    return std::pair{bigEndian(16), bigEndian(20)};
}

// A cairo image (premultiplied) to a bitmap of straight ARGB.
std::optional<Bitmap> bitmapOfSurface(cairo_surface_t* surface, const std::string& name) {
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        return std::nullopt;
    }
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (width <= 0 || height <= 0 || data == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t value = row[x];
            const std::uint32_t a = value >> 24;
            auto straight = [a](std::uint32_t channel) {
                return a == 0 ? 0 : std::min<std::uint32_t>(255, (channel * 255 + a / 2) / a);
            };
            pixels[static_cast<std::size_t>(y) * width + x] =
                (a << 24) | (straight((value >> 16) & 0xFF) << 16) | (straight((value >> 8) & 0xFF) << 8) |
                straight(value & 0xFF);
        }
    }
    return Bitmap::fromPixels(width, height, std::move(pixels), name);
}

struct SurfaceOwner {
    cairo_surface_t* surface;
    ~SurfaceOwner() { cairo_surface_destroy(surface); }
};

std::optional<Bitmap> loadPng(const fs::path& path, int pixels, std::string& error) {
    auto size = pngSize(path);
    if (!size) {
        error = "not a PNG file";
        return std::nullopt;
    }
    if (size->first == 0 || size->second == 0 || size->first > kMaxIconFilePixels ||
        size->second > kMaxIconFilePixels) {
        error = "a PNG of " + std::to_string(size->first) + " × " + std::to_string(size->second) +
                " pixels is no icon";
        return std::nullopt;
    }
    SurfaceOwner loaded{cairo_image_surface_create_from_png(path.c_str())};
    if (cairo_surface_status(loaded.surface) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(loaded.surface));
        return std::nullopt;
    }
    const int width = cairo_image_surface_get_width(loaded.surface);
    const int height = cairo_image_surface_get_height(loaded.surface);
    const int longest = std::max(width, height);
    if (longest <= pixels) {
        SurfaceOwner argb{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
        cairo_t* cr = cairo_create(argb.surface);
        cairo_set_source_surface(cr, loaded.surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        return bitmapOfSurface(argb.surface, path.filename().string());
    }
    const double scale = static_cast<double>(pixels) / longest;
    const int scaledWidth = std::max(1, static_cast<int>(width * scale + 0.5));
    const int scaledHeight = std::max(1, static_cast<int>(height * scale + 0.5));
    SurfaceOwner scaled{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, scaledWidth, scaledHeight)};
    cairo_t* cr = cairo_create(scaled.surface);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, loaded.surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    return bitmapOfSurface(scaled.surface, path.filename().string());
}

std::optional<Bitmap> loadSvg(const fs::path& path, int pixels, std::string& error) {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &failure);
    if (handle == nullptr) {
        error = failure != nullptr ? failure->message : "not an SVG file";
        if (failure != nullptr) {
            g_error_free(failure);
        }
        return std::nullopt;
    }
    SurfaceOwner surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels)};
    cairo_t* cr = cairo_create(surface.surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(pixels), static_cast<double>(pixels)};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn) {
        error = failure != nullptr ? failure->message : "the SVG could not be drawn";
        if (failure != nullptr) {
            g_error_free(failure);
        }
        return std::nullopt;
    }
    return bitmapOfSurface(surface.surface, path.filename().string());
}

}  // namespace

std::optional<Bitmap> loadIconFile(const fs::path& path, int pixels, std::string& error) {
    std::error_code sizeError;
    const auto bytes = fs::file_size(path, sizeError);
    if (sizeError) {
        error = sizeError.message();
        return std::nullopt;
    }
    if (bytes > kMaxIconFileBytes) {
        error = "a file of " + std::to_string(bytes) + " bytes is no icon";
        return std::nullopt;
    }
    pixels = std::clamp(pixels, 1, kMaxIconFilePixels);
    if (path.extension() == ".svg") {
        return loadSvg(path, pixels, error);
    }
    if (path.extension() == ".png") {
        return loadPng(path, pixels, error);
    }
    error = "only PNG and SVG icons are read";
    return std::nullopt;
}

}  // namespace platform::x11
