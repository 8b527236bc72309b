/*
 * Checks images from file to pixels: scaling to a rectangle, refusing unreadable files, lookup in
 * a bundle, and drawing into a bitmap context. The file cases build their inputs in temporary
 * folders, and valid pictures are written with writePAMFile, so encoder and decoder are tested
 * against each other.
 */
#include "Platform/UI/Images/Image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Images/BitmapContext.h"
#include "Platform/UI/Images/GraphicsContext.h"
#include "Platform/UI/Images/ImageDecoders.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace platform::ui {
namespace {

TEST(Image, RendersItsPixelsAtTheExactSizeOfARectangle) {
    auto icon = Image::withBitmap(
        platform::Bitmap::fromPixels(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}));
    // The fractions are cut off, not rounded: 64.9 × 32.2 gives 64 × 32.
    auto small = icon->cgImage(Rect(0, 0, 64.9, 32.2));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelsWide(), 64);
    EXPECT_EQ(small->pixelsHigh(), 32);
    // Row 0 maps to a source position below 0 and row 31 to one above 1. Both are clamped, so the
    // outer rows keep pure colours despite the blending between them.
    EXPECT_EQ(small->pixel(10, 0), 0xFFFF0000u);   // the top row stays red
    EXPECT_EQ(small->pixel(10, 31), 0xFF0000FFu);  // the bottom row blue
    EXPECT_FALSE(icon->cgImage(Rect(0, 0, 0, 32)));
}

// Creating the image succeeds in both cases; the failure shows only when the pixels are asked for.
TEST(Image, AFileThatCannotBeReadGivesNoPixels) {
    auto missing = Image::byReferencingURL(URL::fileURL("/nonexistent/Calculator.pam"));
    EXPECT_FALSE(missing->cgImage(Rect(0, 0, 40, 40)));
    EXPECT_EQ(missing->size(), Size());

    const base::testing::TemporaryFolder folder;
    const auto path = folder.path() / "garbage.pam";
    // There is no DEPTH line, so the header itself is refused.
    base::testing::writeFile(path, "P7\nWIDTH 9\nHEIGHT 9\nENDHDR\n");
    EXPECT_FALSE(Image::byReferencingFile(path.string())->bitmap());
}

// A picture name can point at anything: none of these may block the reader, read without end or
// take the memory of its claimed size; each is refused with its reason.
TEST(Image, AFileNamedLikeAPictureThatIsNoRegularFileOrTooLargeIsRefusedUnread) {
    const base::testing::TemporaryFolder folder;
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"pipe.pam", [](const auto& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "not a regular file"},
        {"zero.pam", [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "not a regular file"},
        {"folder.ppm", [](const auto& path) { std::filesystem::create_directory(path); },
         "not a regular file"},
        {"huge.pam",
         [](const auto& path) {
             // Sparse: the size is claimed, not written.
             base::testing::writeFile(path, "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nENDHDR\n");
             // One byte over the limit. The header is valid and zeros follow it, so the size is
             // the only reason to refuse this file.
             std::filesystem::resize_file(path, maximumImageFileSize + 1);
         },
         "larger than"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const auto path = folder.path() / test.name;
        test.make(path);
        std::string error;
        EXPECT_FALSE(readImageFile(path.string(), &error));
        // The message must hold both the reason and the path, so that a failure can be traced to
        // its file.
        EXPECT_NE(error.find(test.reason), std::string::npos) << error;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        // The same refusal has to come through Image, which passes no error string.
        EXPECT_FALSE(Image::byReferencingFile(path.string())->bitmap());
    }

    // An ordinary picture beside them is still read.
    const auto path = folder.path() / "fits.pam";
    ASSERT_TRUE(writePAMFile(platform::Bitmap::fromPixels(1, 1, {0xFF00FF00}), path.string()));
    std::string error;
    auto image = readImageFile(path.string(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->pixel(0, 0), 0xFF00FF00u);
}

TEST(Image, BundleResourcesAreFoundByNameAndReadOnlyWhenNeeded) {
    base::testing::TemporaryFolder root;
    auto bundle = Bundle::create((root.path() / "Velmar.app").string(), {});
    // The second pixel is half transparent, so the comparison below also covers alpha on its way
    // through the file.
    platform::Bitmap pixels = platform::Bitmap::fromPixels(2, 1, {0xFFFF0000, 0x800000FF});
    ASSERT_TRUE(writePAMFile(pixels, (root.path() / "Velmar.app/Contents/Resources/menubar.pam").string()));

    auto image = Image::named("menubar", bundle);
    ASSERT_TRUE(image);
    // Finding the resource does not read it. size() then triggers the single read, and the
    // bitmap() calls after it reuse the pixels, which keeps the count at 1.
    EXPECT_EQ(image->fileReadCount(), 0);
    EXPECT_EQ(image->size(), Size(2, 1));
    ASSERT_TRUE(image->bitmap());
    EXPECT_EQ(*image->bitmap(), pixels);
    EXPECT_EQ(image->fileReadCount(), 1);
    EXPECT_EQ(Image::named("missing", bundle), nullptr);
}

TEST(BitmapContext, HasAnExactPixelSizeAndRefusesAnEmptyOne) {
    // Width 0 is refused here, and a depth of 12 bits on the next line.
    EXPECT_FALSE(BitmapContext::create(0, 32, 16, 0, colorspace::sRGB, bitmapinfo::alphaPremultipliedLast));
    EXPECT_FALSE(BitmapContext::create(32, 32, 12, 0, colorspace::sRGB, bitmapinfo::alphaPremultipliedLast));
    auto context = BitmapContext::create(4, 2, 16, 0, colorspace::sRGB, bitmapinfo::alphaPremultipliedLast);
    ASSERT_TRUE(context);
    // A row length of 0 lets the context work it out: 4 pixels × 4 components × 2 bytes = 32.
    EXPECT_EQ(context->bytesPerRow(), 4 * 4 * 2);

    GraphicsContext graphics(*context, false);
    graphics.setImageInterpolation(ImageInterpolation::high);
    // The context counts y from the bottom and the bitmap counts rows from the top, so y = 0 lands
    // in row 1 of the 2 rows, at columns 2 and 3.
    graphics.drawImage(platform::Bitmap(1, 1, 0xFF00FF00), Rect(2, 0, 2, 1));  // the bottom right quarter
    auto pixels = context->makeImage();
    EXPECT_EQ(pixels.pixel(3, 1), 0xFF00FF00u);
    // The quarters above and to the left stay transparent.
    EXPECT_EQ(pixels.pixel(3, 0), 0u);
    EXPECT_EQ(pixels.pixel(0, 1), 0u);
    // The drawing is also recorded, with the rectangle as it was passed in.
    ASSERT_EQ(graphics.commands().size(), 1u);
    EXPECT_EQ(graphics.commands().front().rect, Rect(2, 0, 2, 1));
}

}  // namespace
}  // namespace platform::ui
