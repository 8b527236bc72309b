/*
 * Turns an image file into a Bitmap of limited size by way of gdk-pixbuf. loadIconFile() goes from
 * cheap checks to costly ones: the file's size, then the header, and only then the decoding, at
 * the file's own size or fitted to the one asked. bitmapOfPixbuf() copies the decoded samples,
 * after which the pixbuf is released. On failure the result is nullopt and `error` has the reason.
 */
#include "Platform/X11/IconFiles.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

namespace platform::x11 {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxIconFileBytes = 4 * 1024 * 1024;
constexpr int kMaxIconFilePixels = 1024;

// Takes over `failure` and frees it, so the caller must not use it afterwards; the message is
// copied first. Without a GError the text in `otherwise` is used.
std::string takeMessage(GError* failure, const char* otherwise) {
    if (failure == nullptr) {
        return otherwise;
    }
    std::string message = failure->message;
    g_error_free(failure);
    return message;
}

// A pixbuf (straight RGB or RGBA, 8 bits a sample) to a bitmap of straight ARGB.
std::optional<Bitmap> bitmapOfPixbuf(GdkPixbuf* pixbuf, const std::string& name) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf) != FALSE;
    // The loop below relies on this layout: three bytes a pixel, or four with alpha last, and at
    // least one row and column.
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
        gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || channels != (alpha ? 4 : 3) || width <= 0 ||
        height <= 0) {
        return std::nullopt;
    }
    // Rows may be padded, so the next row starts `stride` bytes on, not width * channels: an RGB
    // row of 5 pixels has 15 bytes but may take up 16.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // The samples belong to the pixbuf and are valid only while it lives.
    const guint8* data = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const guint8* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            const guint8* at = row + static_cast<std::ptrdiff_t>(x) * channels;
            // Without an alpha channel the pixel is opaque. The bytes 10 20 30 80 (hex) of an RGBA
            // pixel become 0x80102030.
            const std::uint32_t a = alpha ? at[3] : 0xFFu;
            // A clear pixel has no colour.
            pixels[static_cast<std::size_t>(y) * width + x] =
                a == 0 ? 0u : (a << 24) | (std::uint32_t(at[0]) << 16) | (std::uint32_t(at[1]) << 8) | at[2];
        }
    }
    return Bitmap::fromPixels(width, height, std::move(pixels), name);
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
    // A size of 0 or less becomes 1, and the upper limit also bounds how large a drawing is
    // rendered.
    pixels = std::clamp(pixels, 1, kMaxIconFilePixels);
    // The header says what the file is and how large, before anything is decoded.
    int width = 0;
    int height = 0;
    // The format belongs to gdk-pixbuf and must not be freed here.
    GdkPixbufFormat* format = gdk_pixbuf_get_file_info(path.c_str(), &width, &height);
    if (format == nullptr) {
        error = "not an image file";
        return std::nullopt;
    }
    const bool scalable = gdk_pixbuf_format_is_scalable(format) != FALSE;
    // The limits on width and height do not apply to a drawing, which is rendered at the size
    // asked whatever its header says.
    if (!scalable &&
        (width <= 0 || height <= 0 || width > kMaxIconFilePixels || height > kMaxIconFilePixels)) {
        error =
            "an image of " + std::to_string(width) + " × " + std::to_string(height) + " pixels is no icon";
        return std::nullopt;
    }
    GError* failure = nullptr;
    // Loading at a size would also enlarge, so a small image is read as it is. With 48 asked, a 32
    // × 32 image stays so, and one of 64 × 32 becomes 48 × 24.
    GdkPixbuf* pixbuf = !scalable && std::max(width, height) <= pixels
                            ? gdk_pixbuf_new_from_file(path.c_str(), &failure)
                            : gdk_pixbuf_new_from_file_at_size(path.c_str(), pixels, pixels, &failure);
    if (pixbuf == nullptr) {
        error = takeMessage(failure, "the image could not be read");
        return std::nullopt;
    }
    if (failure != nullptr) {
        g_error_free(failure);
    }
    auto bitmap = bitmapOfPixbuf(pixbuf, path.filename().string());
    // Released before the result is looked at, so a refused pixbuf is freed too.
    g_object_unref(pixbuf);
    if (!bitmap) {
        error = "an image of a kind no icon has";
    }
    return bitmap;
}

}  // namespace platform::x11
