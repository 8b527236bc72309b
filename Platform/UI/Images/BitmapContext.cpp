/*
 * Draws colours and images into a pixel array in memory. create() checks the requested format and
 * starts with transparent pixels; fill() and draw() clip to the bitmap, turn coordinates that rise
 * from the bottom into rows that run from the top, and blend pixel by pixel; makeImage() hands the
 * result out as a Bitmap. Blending works on 8-bit ARGB channels even when 16 bits per component
 * were requested.
 */
#include "Platform/UI/Images/BitmapContext.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Images/Image.h"

namespace platform::ui {

namespace {

// Source-over blending with colours not multiplied by their alpha. For example, 0x80FF0000 over
// opaque blue 0xFF0000FF has a = 128/255 and full output alpha, giving red 128 and blue 127, so
// 0xFF80007F.
std::uint32_t blend(std::uint32_t under, std::uint32_t over) {
    double a = ((over >> 24) & 0xFF) / 255.0;
    if (a >= 1.0) {
        return over;
    }
    double b = ((under >> 24) & 0xFF) / 255.0;
    double outA = a + b * (1 - a);
    // Both pixels are fully transparent, and the division by outA below would fail.
    if (outA <= 0) {
        return 0;
    }
    std::uint32_t result = static_cast<std::uint32_t>(std::lround(outA * 255)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        double o = ((over >> shift) & 0xFF), u = ((under >> shift) & 0xFF);
        // Dividing by outA takes the alpha back out of the sum, so a half-transparent colour over
        // nothing keeps its own channel values.
        double value = (o * a + u * b * (1 - a)) / outA;
        result |= static_cast<std::uint32_t>(std::clamp<long>(std::lround(value), 0, 255)) << shift;
    }
    return result;
}

std::uint32_t argb(Color color) {
    auto channel = [](double value) {
        // Clamping first keeps an out-of-range component from spilling into its neighbour's bits;
        // 0.5 becomes 128.
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    return (channel(color.alphaComponent()) << 24) | (channel(color.redComponent()) << 16) |
           (channel(color.greenComponent()) << 8) | channel(color.blueComponent());
}

}  // namespace

std::optional<BitmapContext> BitmapContext::create(int width,
                                                   int height,
                                                   int bitsPerComponent,
                                                   int bytesPerRow,
                                                   const std::string& colorSpace,
                                                   std::uint32_t bitmapInfo) {
    if (width < 1 || height < 1 || (bitsPerComponent != 8 && bitsPerComponent != 16)) {
        return std::nullopt;
    }
    if (colorSpace != colorspace::sRGB && colorSpace != colorspace::genericRGB &&
        colorSpace != colorspace::deviceRGB) {
        return std::nullopt;
    }
    // Four components per pixel: a width of 100 needs 400 bytes at 8 bits and 800 at 16. Zero for
    // bytesPerRow asks for this minimum, and a smaller nonzero value is refused.
    int minimumRow = width * 4 * bitsPerComponent / 8;
    if (bytesPerRow != 0 && bytesPerRow < minimumRow) {
        return std::nullopt;
    }
    BitmapContext context;
    context.width_ = width;
    context.height_ = height;
    context.bitsPerComponent_ = bitsPerComponent;
    context.bytesPerRow_ = bytesPerRow == 0 ? minimumRow : bytesPerRow;
    context.colorSpace_ = colorSpace;
    context.bitmapInfo_ = bitmapInfo;
    context.pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return context;
}

void BitmapContext::fill(Color color, Rect rect) {
    std::uint32_t value = argb(color);
    // Rounds outwards to whole pixels, then clips: a rectangle from x 1.2 to 2.5 fills columns 1
    // and 2 at full strength. One wholly outside leaves the loops empty.
    int x0 = std::max(0, static_cast<int>(std::floor(rect.minX())));
    int x1 = std::min(width_, static_cast<int>(std::ceil(rect.maxX())));
    int y0 = std::max(0, static_cast<int>(std::floor(rect.minY())));
    int y1 = std::min(height_, static_cast<int>(std::ceil(rect.maxY())));
    for (int y = y0; y < y1; ++y) {
        int row = height_ - 1 - y;  // the bitmap's rows run from the top
        for (int x = x0; x < x1; ++x) {
            auto& pixel = pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(x)];
            pixel = blend(pixel, value);
        }
    }
}

void BitmapContext::draw(const platform::Bitmap& image, Rect rect) {
    // The size rounds to the nearest pixel here, unlike fill(), and an image that rounds to
    // nothing is skipped.
    int w = static_cast<int>(std::lround(rect.width()));
    int h = static_cast<int>(std::lround(rect.height()));
    if (w <= 0 || h <= 0) {
        return;
    }
    platform::Bitmap source = ui::Image::scaled(image, w, h);
    int left = static_cast<int>(std::lround(rect.minX()));
    // The rectangle's upper edge becomes the first row: in a bitmap 100 high, a maxY of 30 starts
    // at row 70.
    int top = height_ - static_cast<int>(std::lround(rect.maxY()));
    for (int sy = 0; sy < h; ++sy) {
        int row = top + sy;
        // Skips rows instead of stopping, because an image that starts above the bitmap can still
        // have visible rows further down.
        if (row < 0 || row >= height_) {
            continue;
        }
        for (int sx = 0; sx < w; ++sx) {
            int column = left + sx;
            if (column < 0 || column >= width_) {
                continue;
            }
            auto& pixel = pixels_[static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(column)];
            pixel = blend(pixel, source.pixel(sx, sy));
        }
    }
}

platform::Bitmap BitmapContext::makeImage() const {
    return platform::Bitmap::fromPixels(width_, height_, pixels_);
}

}  // namespace platform::ui
