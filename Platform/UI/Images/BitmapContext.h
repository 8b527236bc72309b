#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Color.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"

// A bitmap context of an exact pixel size (the platform's CGBitmapContext): images drawn into it
// are scaled to their destination rectangle; makeImage() hands out the pixels. Coordinates are in
// pixels with the origin at the bottom left. The pixels are kept as 8-bit ARGB whatever depth was
// asked for; the depth and layout asked for are recorded.
namespace platform::ui {

namespace colorspace {
inline constexpr const char* sRGB = "sRGB";
inline constexpr const char* genericRGB = "genericRGB";
inline constexpr const char* deviceRGB = "deviceRGB";
}  // namespace colorspace

// The alpha layouts of bitmap info, by their platform numbers.
namespace bitmapinfo {
inline constexpr std::uint32_t alphaNone = 0;
inline constexpr std::uint32_t alphaPremultipliedLast = 1;
inline constexpr std::uint32_t alphaPremultipliedFirst = 2;
inline constexpr std::uint32_t alphaLast = 3;
inline constexpr std::uint32_t alphaFirst = 4;
inline constexpr std::uint32_t alphaNoneSkipLast = 5;
inline constexpr std::uint32_t alphaNoneSkipFirst = 6;
}  // namespace bitmapinfo

class BitmapContext {
public:
    // Nothing for a width or height below 1, a depth other than 8 or 16 bits per component, a
    // given row length too short for the width, or an unknown colour space.
    static std::optional<BitmapContext> create(int width,
                                               int height,
                                               int bitsPerComponent,
                                               int bytesPerRow,
                                               const std::string& colorSpace,
                                               std::uint32_t bitmapInfo);

    int width() const { return width_; }
    int height() const { return height_; }
    int bitsPerComponent() const { return bitsPerComponent_; }
    int bytesPerRow() const { return bytesPerRow_; }
    const std::string& colorSpace() const { return colorSpace_; }
    std::uint32_t bitmapInfo() const { return bitmapInfo_; }

    void fill(Color color, Rect rect);
    // Scales the image into a rectangle (source-over).
    void draw(const platform::Bitmap& image, Rect rect);
    platform::Bitmap makeImage() const;

private:
    BitmapContext() = default;

    int width_ = 0;
    int height_ = 0;
    int bitsPerComponent_ = 8;
    int bytesPerRow_ = 0;
    std::string colorSpace_;
    std::uint32_t bitmapInfo_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace platform::ui
