/*
 * Keeps an image either as one colour with a size or as an unchanging pixel buffer shared by its
 * copies. pixel() hides the difference, and equality falls back on it when only one side has a
 * buffer. Opacity is settled at construction in both forms.
 */
#include "Platform/Graphics/Bitmap.h"

#include <stdexcept>

namespace platform {

// A negative size becomes zero here, where fromPixels throws. Alpha is the top byte, so 0x80FF0000
// is not opaque.
Bitmap::Bitmap(int pixelsWide, int pixelsHigh, std::uint32_t argb, std::string name)
    : width_(pixelsWide < 0 ? 0 : pixelsWide),
      height_(pixelsHigh < 0 ? 0 : pixelsHigh),
      fill_(argb),
      opaque_((argb >> 24) == 0xFF),
      name_(std::move(name)) {}

Bitmap Bitmap::fromPixels(int pixelsWide,
                          int pixelsHigh,
                          std::vector<std::uint32_t> pixels,
                          std::string name) {
    // Negative sizes are refused before the casts, which would turn them into huge counts.
    // Multiplying as size_t avoids overflowing int.
    if (pixelsWide < 0 || pixelsHigh < 0 ||
        pixels.size() != static_cast<std::size_t>(pixelsWide) * static_cast<std::size_t>(pixelsHigh)) {
        throw std::invalid_argument("Bitmap::fromPixels: the pixel count does not match the size");
    }
    Bitmap image;
    image.width_ = pixelsWide;
    image.height_ = pixelsHigh;
    image.fill_ = pixels.empty() ? 0 : pixels.front();
    // Known once here, where the pixels are made (a window's picture on the thread that takes
    // it), rather than each time the image is drawn.
    std::uint32_t all = 0xFFFFFFFFu;
    for (const std::uint32_t pixel : pixels) {
        // Any alpha below 0xFF clears a bit for good: 0xFF and 0x7F leave 0x7F.
        all &= pixel;
    }
    // Without pixels the mask is still all ones, hence the check for empty.
    image.opaque_ = !pixels.empty() && (all >> 24) == 0xFF;
    image.name_ = std::move(name);
    image.pixels_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(pixels));
    return image;
}

std::uint32_t Bitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    if (!pixels_) {
        return fill_;
    }
    return (*pixels_)[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                      static_cast<std::size_t>(x)];
}

bool Bitmap::operator==(const Bitmap& other) const {
    if (width_ != other.width_ || height_ != other.height_) {
        return false;
    }
    if (!pixels_ && !other.pixels_) {
        return fill_ == other.fill_;
    }
    if (pixels_ == other.pixels_) {
        return true;  // copies of one image share its pixels
    }
    if (pixels_ && other.pixels_) {
        return *pixels_ == *other.pixels_;
    }
    // One side is flat and the other has a buffer, so they match when every buffered pixel has the
    // flat colour.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (pixel(x, y) != other.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

std::string Bitmap::description() const {
    std::string text = "<Bitmap " + std::to_string(width_) + "x" + std::to_string(height_);
    if (!name_.empty()) {
        text += " " + name_;
    }
    return text + ">";
}

}  // namespace platform
