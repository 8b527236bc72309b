#include "Platform/UI/Images/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Images/BitmapContext.h"
#include "Platform/UI/Images/GraphicsContext.h"
#include "Platform/UI/Images/ImageDecoders.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace platform::ui {
namespace {

TEST(Image, RendersItsPixelsAtTheExactSizeOfARectangle) {
    auto icon = Image::withBitmap(
        platform::Image::fromPixels(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}));
    auto small = icon->cgImage(Rect(0, 0, 64.9, 32.2));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelsWide(), 64);
    EXPECT_EQ(small->pixelsHigh(), 32);
    EXPECT_EQ(small->pixel(10, 0), 0xFFFF0000u);   // the top row stays red
    EXPECT_EQ(small->pixel(10, 31), 0xFF0000FFu);  // the bottom row blue
    EXPECT_FALSE(icon->cgImage(Rect(0, 0, 0, 32)));
}

TEST(Image, AFileThatCannotBeReadGivesNoPixels) {
    auto missing = Image::byReferencingURL(URL::fileURL("/nonexistent/Calculator.pam"));
    EXPECT_FALSE(missing->cgImage(Rect(0, 0, 40, 40)));
    EXPECT_EQ(missing->size(), Size());

    const base::testing::TemporaryFolder folder;
    const auto path = folder.path() / "garbage.pam";
    base::testing::writeFile(path, "P7\nWIDTH 9\nHEIGHT 9\nENDHDR\n");
    EXPECT_FALSE(Image::byReferencingFile(path.string())->bitmap());
}

TEST(Image, BundleResourcesAreFoundByNameAndReadOnlyWhenNeeded) {
    base::testing::TemporaryFolder root;
    auto bundle = Bundle::create((root.path() / "Velmar.app").string(), {});
    platform::Image pixels = platform::Image::fromPixels(2, 1, {0xFFFF0000, 0x800000FF});
    ASSERT_TRUE(writePAMFile(pixels, (root.path() / "Velmar.app/Contents/Resources/menubar.pam").string()));

    auto image = Image::named("menubar", bundle);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->fileReadCount(), 0);
    EXPECT_EQ(image->size(), Size(2, 1));
    ASSERT_TRUE(image->bitmap());
    EXPECT_EQ(*image->bitmap(), pixels);
    EXPECT_EQ(image->fileReadCount(), 1);
    EXPECT_EQ(Image::named("missing", bundle), nullptr);
}

TEST(BitmapContext, HasAnExactPixelSizeAndRefusesAnEmptyOne) {
    EXPECT_FALSE(BitmapContext::create(0, 32, 16, 0, colorspace::sRGB, bitmapinfo::alphaPremultipliedLast));
    EXPECT_FALSE(BitmapContext::create(32, 32, 12, 0, colorspace::sRGB, bitmapinfo::alphaPremultipliedLast));
    auto context = BitmapContext::create(4, 2, 16, 0, colorspace::sRGB, bitmapinfo::alphaPremultipliedLast);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->bytesPerRow(), 4 * 4 * 2);

    GraphicsContext graphics(*context, false);
    graphics.setImageInterpolation(ImageInterpolation::high);
    graphics.drawImage(platform::Image(1, 1, 0xFF00FF00), Rect(2, 0, 2, 1));  // the bottom right quarter
    auto pixels = context->makeImage();
    EXPECT_EQ(pixels.pixel(3, 1), 0xFF00FF00u);
    EXPECT_EQ(pixels.pixel(3, 0), 0u);
    EXPECT_EQ(pixels.pixel(0, 1), 0u);
    ASSERT_EQ(graphics.commands().size(), 1u);
    EXPECT_EQ(graphics.commands().front().rect, Rect(2, 0, 2, 1));
}

}  // namespace
}  // namespace platform::ui
