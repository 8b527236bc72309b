/*
 * Checks that the blur averages neighbours, and that flat pictures and radii asking for no blur
 * come back unchanged.
 */
#include "Application/DesktopBackground/BlursCGImageImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmar {
namespace {

TEST(BlurTest, AveragesNeighboursAndLeavesFlatPicturesAndSillyRadiiAlone) {
    // Black and white columns: a blur of radius 1 greys the inside.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            pixels.push_back(x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
        }
    }
    auto stripes = platform::Bitmap::fromPixels(4, 4, pixels);
    BlursCGImageImpl blur;
    auto blurred = blur.blur(stripes, 1);
    EXPECT_EQ(blurred.pixelsWide(), 4);
    // Three columns are averaged: at x = 1 one is white, 255 / 3 = 85 = 0x55; at x = 2 two are,
    // 510 / 3 = 170 = 0xAA.
    EXPECT_EQ(blurred.pixel(1, 1), 0xFF555555u) << "two black columns and one white";
    EXPECT_EQ(blurred.pixel(2, 1), 0xFFAAAAAAu);

    platform::Bitmap flat(8, 8, 0xFF123456u);
    EXPECT_EQ(blur.blur(flat, 5), flat);
    // NaN is listed because it fails every ordered comparison, so a plain "radius <= 0" test would
    // let it through.
    for (double radius : {0.0, -2.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(blur.blur(stripes, radius), stripes);
    }
}

}  // namespace
}  // namespace velmar
