/*
 * Blurs a picture by replacing each pixel with the mean of the square around it, channel by
 * channel, and leaves the source picture unchanged.
 */
#include "Application/DesktopBackground/BlursCGImageImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velmar {

namespace {

std::uint32_t channel(std::uint32_t argb, int shift) {
    return (argb >> shift) & 0xFF;
}

}  // namespace

platform::Bitmap BlursCGImageImpl::blur(const platform::Bitmap& image, double radius) {
    // Clamped before the conversion, since a double too large for an int has no defined result:
    // 0.4 gives 0, 2.5 gives 3, 100 gives 64, and NaN or infinity gives 0.
    int r = std::isfinite(radius) ? static_cast<int>(std::clamp(std::round(radius), 0.0, 64.0)) : 0;
    if (r == 0 || !image.hasPixelBuffer()) {
        return image;
    }
    int width = image.pixelsWide();
    int height = image.pixelsHigh();
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t sums[4] = {0, 0, 0, 0};
            std::uint32_t count = 0;
            for (int dy = -r; dy <= r; ++dy) {
                // Positions past an edge repeat the edge pixel, so every mean has (2r + 1) squared
                // samples.
                int sy = std::clamp(y + dy, 0, height - 1);
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = std::clamp(x + dx, 0, width - 1);
                    std::uint32_t pixel = image.pixel(sx, sy);
                    for (int c = 0; c < 4; ++c) {
                        sums[c] += channel(pixel, 24 - 8 * c);
                    }
                    ++count;
                }
            }
            std::uint32_t value = 0;
            for (int c = 0; c < 4; ++c) {
                // Division rounds down. At radius 64 a sum reaches at most 16641 * 255 = 4243455,
                // well within 32 bits.
                value |= (sums[c] / count) << (24 - 8 * c);
            }
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = value;
        }
    }
    return platform::Bitmap::fromPixels(width, height, std::move(out), image.name());
}

}  // namespace velmar
