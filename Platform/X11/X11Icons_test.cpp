/*
 * Checks icon handling from raw window data up to the lookup that joins all the sources. The first
 * tests work on values built in memory, with flat colours or single bits chosen so that one pixel
 * shows which image was taken and how it was decoded. The later ones write small image files and
 * desktop entries into a temporary folder, made by the text and byte builders in between, and run
 * theme search, file loading and the lookup on them. The last test controls the dispatch clock to
 * check when a failed search is repeated.
 */
#include "Platform/X11/X11Icons.h"

#include <gtest/gtest.h>

#include <chrono>

#include "Platform/X11/IconFiles.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"

namespace platform::x11 {
namespace {

namespace fs = std::filesystem;
using base::testing::writeFile;

// A _NET_WM_ICON value with one flat image of each size given (pixels of colour 0xFF000000 | size).
std::vector<std::uint32_t> netWmIcon(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& sizes) {
    std::vector<std::uint32_t> value;
    for (auto [width, height] : sizes) {
        value.push_back(width);
        value.push_back(height);
        // The width is part of the colour, so a pixel tells which image it came from: those of a
        // 16 × 16 image are 0xFF000010.
        value.insert(value.end(), std::size_t(width) * height, 0xFF000000u | width);
    }
    return value;
}

TEST(X11IconsTest, TheNetWmIconImageNearestTheSizeAskedIsTakenAndFalseClaimsAreNotRead) {
    struct Case {
        std::string name;
        std::vector<std::uint32_t> value;
        int pixels;
        std::optional<int> width;  // of the image taken
    };
    auto claimingMore = netWmIcon({{16, 16}});
    claimingMore[0] = 64;  // 64 × 16 pixels claimed, 16 × 16 held
    auto goodThenFalse = netWmIcon({{16, 16}, {48, 48}});
    // The value now ends one short of the 2304 pixels the second image claims. The scan stops
    // there but keeps the 16 × 16 image it had already accepted.
    goodThenFalse.resize(goodThenFalse.size() - 1);  // the 48 × 48 image lacks its last pixel
    auto huge = netWmIcon({{16, 16}});
    huge.insert(huge.begin(), {100000, 100000});  // a claim beyond any icon, nothing behind it
    auto overflowing = netWmIcon({{32, 32}});
    // Multiplied in 32 bits these sides would wrap to 1 and seem to claim a single pixel, and the
    // scan would then read on in the wrong place.
    overflowing.insert(overflowing.begin(), {0xFFFFFFFFu, 0xFFFFFFFFu});
    auto zeroThenGood = netWmIcon({{32, 32}});
    zeroThenGood.insert(zeroThenGood.begin(), {0, 0});
    auto zeroWidth = netWmIcon({{24, 24}});
    // A height of 5 beside a zero width still means no pixels, so the next header is expected
    // straight after these two values.
    zeroWidth.insert(zeroWidth.begin(), {0, 5});
    const std::vector<Case> cases = {
        {"exactly the size", netWmIcon({{16, 16}, {64, 64}, {128, 128}}), 64, 64},
        {"the smallest larger", netWmIcon({{16, 16}, {128, 128}, {48, 48}, {256, 256}}), 64, 128},
        {"the largest when all are smaller", netWmIcon({{16, 16}, {32, 32}, {24, 24}}), 64, 32},
        {"one image", netWmIcon({{22, 22}}), 64, 22},
        {"an image wider than high", netWmIcon({{64, 32}}), 64, 64},
        {"empty", {}, 64, std::nullopt},
        {"a lone width", {48}, 64, std::nullopt},
        {"a size and no pixels", {48, 48}, 64, std::nullopt},
        {"claims more than it holds", claimingMore, 64, std::nullopt},
        {"a good image, then a false claim", goodThenFalse, 64, 16},
        {"claims a huge image", huge, 64, std::nullopt},
        {"claims the largest sizes there are", overflowing, 64, std::nullopt},
        {"a zero-sized image first", zeroThenGood, 64, 32},
        {"a zero width first", zeroWidth, 64, 24},
    };
    for (const auto& c : cases) {
        auto icon = chooseNetWmIcon(c.value.data(), c.value.size(), c.pixels, "icon");
        ASSERT_EQ(icon.has_value(), c.width.has_value()) << c.name;
        if (icon) {
            EXPECT_EQ(icon->pixelsWide(), *c.width) << c.name;
            // Checks the offset as well as the choice: a copy that began at the header would give
            // the bare width here, without the alpha bits.
            EXPECT_EQ(icon->pixel(0, 0), 0xFF000000u | static_cast<std::uint32_t>(*c.width)) << c.name;
        }
    }
}

TEST(X11IconsTest, AnOversizedImageIsPassedOverWhenItsPixelsAreThere) {
    // 1100 × 2 is wider than any icon but holds its pixels: the next image is still read.
    auto value = netWmIcon({{1100, 2}, {48, 48}});
    // With 1024 asked, 1100 would win as the smallest size that is large enough, so 48 can come
    // out only because of the limit on a side.
    auto icon = chooseNetWmIcon(value.data(), value.size(), 1024, "icon");
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->pixelsWide(), 48);
}

TEST(X11IconsTest, AnIconPixmapBecomesAnImageWithItsMaskTransparent) {
    // 3 × 2, rows of 4 bytes. The bitmap: set bits black, clear ones white; the mask clears (1, 0).
    const std::uint8_t bits[] = {0b101, 0, 0, 0, 0b010, 0, 0, 0};
    // The lowest bit is x = 0 and the second row starts at byte 4, so the first row keeps x 0 and
    // 2 and the second row keeps all three pixels.
    const std::uint8_t maskBits[] = {0b101, 0, 0, 0, 0b111, 0, 0, 0};
    IconPixmapImage bitmap{3, 2, 1, 4, true, bits, sizeof bits};
    IconPixmapImage mask{3, 2, 1, 4, true, maskBits, sizeof maskBits};
    auto icon = bitmapFromIconPixmap(bitmap, mask, "icon");
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->pixel(0, 0), 0xFF000000u);
    // The bitmap's own bit is clear here and would give white; the mask wins, and the whole pixel
    // is zero, not just its alpha.
    EXPECT_EQ(icon->pixel(1, 0), 0x00000000u);
    EXPECT_EQ(icon->pixel(2, 0), 0xFF000000u);
    EXPECT_EQ(icon->pixel(0, 1), 0xFFFFFFFFu);
    EXPECT_EQ(icon->pixel(1, 1), 0xFF000000u);

    // A colour pixmap: blue, green, red and a pad byte a pixel; no mask, all opaque.
    const std::uint8_t colours[] = {0x30, 0x20, 0x10, 0, 0x03, 0x02, 0x01, 0};
    // The stride of 8 is exactly two 4-byte pixels. The pad bytes are 0, so the opaque results
    // also show that they are not taken as alpha.
    auto colour = bitmapFromIconPixmap({2, 1, 24, 8, true, colours, sizeof colours}, std::nullopt, "icon");
    ASSERT_TRUE(colour.has_value());
    EXPECT_EQ(colour->pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(colour->pixel(1, 0), 0xFF010203u);

    // A mask of another size is not applied; data shorter than the size claimed is no image.
    const std::uint8_t small[] = {0};
    // Pixel (1, 0) is the one the matching mask made transparent; white here shows that the
    // wrong-sized mask had no effect on it.
    EXPECT_EQ(bitmapFromIconPixmap(bitmap, IconPixmapImage{1, 1, 1, 1, true, small, 1}, "icon")->pixel(1, 0),
              0xFFFFFFFFu);
    // Three rows need 2 × 4 + 1 = 9 bytes and the array holds 8.
    EXPECT_FALSE(bitmapFromIconPixmap({3, 3, 1, 4, true, bits, sizeof bits}, std::nullopt, "icon"));
    // At depth 24 a row of 3 pixels takes 12 bytes, more than the stride of 4.
    EXPECT_FALSE(bitmapFromIconPixmap({3, 2, 24, 4, true, bits, sizeof bits}, std::nullopt, "icon"));
    EXPECT_FALSE(bitmapFromIconPixmap({3, 2, 8, 4, true, bits, sizeof bits}, std::nullopt, "icon"));
    EXPECT_FALSE(bitmapFromIconPixmap({0, 2, 1, 4, true, bits, sizeof bits}, std::nullopt, "icon"));
}

// A 4 × 4 PNG of colour #336699.
const std::string kPng(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04\x08\x06"
    "\x00"
    "\x00\x00\xa9\xf1\x9e\x7e\x00\x00\x00\x12\x49\x44\x41\x54\x78\x9c\x63\x30\x4e\x9b\xf9\x1f\x19\x33\x90\x2e"
    "\x00"
    "\x00\x93\xe8\x23\x11\xca\xcf\x02\x4a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    75);

// The rectangle covers the whole 16 × 16 canvas, so the fill colour is expected at any pixel and
// at any size it is drawn.
std::string svg(const std::string& fill) {
    return "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' "
           "fill='" +
           fill + "'/></svg>";
}

// An XPM image `width` × `height` of colour #336699, with a clear pixel at (1, 2) (when it has one).
std::string xpm(int width, int height) {
    // The XPM header gives width, height, number of colours and characters per pixel, so a 4 × 4
    // image starts with "4 4 2 1". A space is the clear pixel and a dot the coloured one.
    std::string text = "/* XPM */\nstatic char *icon[] = {\n\"" + std::to_string(width) + " " +
                       std::to_string(height) + " 2 1\",\n\"  c None\",\n\". c #336699\",\n";
    for (int y = 0; y < height; ++y) {
        std::string row(static_cast<std::size_t>(width), '.');
        if (y == 2 && width > 1) {
            row[1] = ' ';
        }
        text += "\"" + row + "\",\n";
    }
    return text + "};\n";
}

// A Windows icon of one `size` × `size` 32-bit image of colour #336699, with a clear pixel at
// (1, 2).
std::string ico(int size) {
    std::string bytes;
    // Icon files are little-endian, so the low byte goes first here and the low half first in
    // put32, whatever the machine's own order.
    auto put16 = [&](int value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    auto put32 = [&](std::uint32_t value) {
        put16(static_cast<int>(value & 0xFFFF));
        put16(static_cast<int>(value >> 16));
    };
    // Mask rows are one bit a pixel, padded to whole 32-bit units: a size of 4 gives (35 / 32) × 4
    // = 4 bytes.
    const int maskRow = ((size + 31) / 32) * 4;
    // Header, pixels and mask together: for a size of 4 that is 40 + 64 + 16 = 120 bytes.
    const std::uint32_t imageBytes = 40 + 4u * size * size + std::uint32_t(maskRow) * size;
    put16(0), put16(1), put16(1);  // an icon file of one image
    // Width and height have one byte each in the directory entry, so this builder suits sizes from
    // 1 to 255.
    bytes += static_cast<char>(size), bytes += static_cast<char>(size), bytes += '\0', bytes += '\0';
    // The 22 is where the image starts: 6 bytes of file header and 16 of this one directory entry.
    put16(1), put16(32), put32(imageBytes), put32(22);
    put32(40), put32(size), put32(2 * size), put16(1), put16(32);  // the image and its mask, stacked
    for (int field = 0; field < 6; ++field) {
        put32(0);
    }
    for (int y = size - 1; y >= 0; --y) {  // rows from the bottom up, blue green red alpha
        for (int x = 0; x < size; ++x) {
            // Here y counts from the top although rows are written from the bottom, so in a 4 × 4
            // icon the clear pixel lies in the second row written.
            const bool clear = x == 1 && y == 2;
            // The explicit length of 4 builds each pixel from exactly its four bytes.
            bytes += clear ? std::string(4, '\0') : std::string("\x99\x66\x33\xff", 4);
        }
    }
    // A zero mask bit hides nothing, so the clear pixel is transparent through its alpha alone.
    bytes += std::string(static_cast<std::size_t>(maskRow) * size, '\0');
    return bytes;
}

// Gives each test its own temporary folder and a theme search over it. The root must stay the
// first member, as the paths and the themes are initialised from it in order of declaration.
class IconFolders : public ::testing::Test {
protected:
    base::testing::TemporaryFolder root;
    fs::path icons = root.path() / "icons";
    fs::path pixmaps = root.path() / "pixmaps";
    fs::path applications = root.path() / "applications";
    // The first icon folder is not created by any test, so every search also has to cope with a
    // missing one.
    IconThemes themes{{root.path() / "no-such-folder", icons}, {"Mine", "hicolor"}, {pixmaps}};
};

TEST_F(IconFolders, AnIconNameIsFoundInTheFirstThemeThatHasItAtTheNearestSize) {
    writeFile(icons / "hicolor/16x16/apps/editor.png", kPng);
    writeFile(icons / "hicolor/48x48/apps/editor.png", kPng);
    // Themes are judged by distance: from 64, 48 is 16 away and 256 is 192. The choice within
    // _NET_WM_ICON differs, and would take 256 as the smallest that is large enough.
    writeFile(icons / "hicolor/256x256/apps/editor.png", kPng);
    writeFile(icons / "hicolor/scalable/apps/drawing.svg", svg("red"));
    // A scalable file is expected to beat a bitmap of the wrong size such as this one, but to lose
    // to one of exactly 64, as the "exact" pair checks.
    writeFile(icons / "hicolor/22x22/apps/drawing.png", kPng);
    writeFile(icons / "hicolor/64x64/apps/exact.png", kPng);
    writeFile(icons / "hicolor/scalable/apps/exact.svg", svg("red"));
    // A 32-pixel folder at scale 2 holds images of 64 real pixels, so it is an exact match and 128
    // loses.
    writeFile(icons / "hicolor/32x32@2/apps/doubled.png", kPng);
    writeFile(icons / "hicolor/128x128/apps/doubled.png", kPng);
    writeFile(icons / "Mine/48x48/apps/themed.png", kPng);
    // This is the exact size, yet the 48 in the earlier theme is expected: the order of themes
    // counts before the size.
    writeFile(icons / "hicolor/64x64/apps/themed.png", kPng);
    writeFile(icons / "hicolor/notasize/apps/odd.png", kPng);
    writeFile(pixmaps / "plain.png", kPng);
    writeFile(pixmaps / "vector.svg", svg("blue"));
    // Only the opening comment of an XPM, with no image in it, and the search must still return
    // it: a file is found by name and not by its contents.
    writeFile(pixmaps / "old.xpm", "/* XPM */");
    writeFile(icons / "hicolor/48x48/apps/classic.xpm", "/* XPM */");

    struct Case {
        std::string name;
        std::optional<fs::path> file;
    } cases[] = {
        {"editor", icons / "hicolor/48x48/apps/editor.png"},  // 48 is nearer 64 than 256 is
        {"drawing", icons / "hicolor/scalable/apps/drawing.svg"},
        {"exact", icons / "hicolor/64x64/apps/exact.png"},
        {"doubled", icons / "hicolor/32x32@2/apps/doubled.png"},
        {"themed", icons / "Mine/48x48/apps/themed.png"},  // the user's theme first
        {"plain", pixmaps / "plain.png"},
        {"vector", pixmaps / "vector.svg"},
        {"old", pixmaps / "old.xpm"},
        {"classic", icons / "hicolor/48x48/apps/classic.xpm"},
        {"odd", std::nullopt},
        {"missing", std::nullopt},
        {"", std::nullopt},
        {"../pixmaps/plain", std::nullopt},
        {(pixmaps / "plain.png").string(), pixmaps / "plain.png"},
        {(pixmaps / "absent.png").string(), std::nullopt},
    };
    for (const auto& c : cases) {
        // A relative name that climbs out of the theme folders must find nothing, though the file
        // it points at exists. A full path is accepted as it stands, provided the file is there.
        EXPECT_EQ(themes.find(c.name, 64), c.file) << c.name;
    }
}

TEST_F(IconFolders, IconFilesOfEveryKindAreReadAtTheSizeAskedAndHostileFilesAreRefused) {
    writeFile(root.path() / "small.png", kPng);
    writeFile(root.path() / "square.svg", svg("#336699"));
    writeFile(root.path() / "small.xpm", xpm(4, 4));
    writeFile(root.path() / "small.ico", ico(4));
    struct Case {
        std::string file;
        int pixels;
        int width;                           // of the image read
        std::optional<std::uint32_t> clear;  // a pixel at (1, 2) that the file leaves transparent
    };
    const std::vector<Case> cases = {
        {"small.png", 64, 4, std::nullopt},  // a smaller image keeps its size
        {"small.png", 2, 2, std::nullopt},   // a larger one is scaled down to the size
        {"square.svg", 48, 48, std::nullopt},
        {"square.svg", 8, 8, std::nullopt},
        {"small.xpm", 64, 4, 0u},
        {"small.xpm", 2, 2, std::nullopt},
        {"small.ico", 64, 4, 0u},
        {"small.ico", 2, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::string name = c.file + " at " + std::to_string(c.pixels);
        std::string error;
        auto icon = loadIconFile(root.path() / c.file, c.pixels, error);
        ASSERT_TRUE(icon.has_value()) << name << ": " << error;
        EXPECT_EQ(icon->pixelsWide(), c.width) << name;
        EXPECT_EQ(icon->pixelsHigh(), c.width) << name;
        // Shrinking 4 × 4 to 2 × 2 makes this pixel from source columns and rows 0 and 1, clear of
        // the transparent one at (1, 2), so the exact colour still holds.
        EXPECT_EQ(icon->pixel(0, 0), 0xFF336699u) << name;
        // The cases scaled to 2 × 2 leave this unset because they have no row 2 to look at.
        if (c.clear) {
            EXPECT_EQ(icon->pixel(1, 2), *c.clear) << name;
        }
    }

    std::string huge = kPng;
    // Byte 16 is the top byte of the width, after the 8-byte signature and the length and type of
    // the first chunk.
    huge[16] = '\x7f';  // 2 billion pixels wide
    writeFile(root.path() / "huge.png", huge);
    // The signature and header chunk take 33 bytes, so the size can still be read but no pixel
    // data is left.
    writeFile(root.path() / "truncated.png", kPng.substr(0, 40));
    writeFile(root.path() / "short.png", "\x89PNG");
    writeFile(root.path() / "broken.svg", "<svg><unclosed");
    // The picture in front of the padding is well formed, so this case rests on the file's length
    // alone.
    writeFile(root.path() / "big.svg", svg("red") + std::string(5 * 1024 * 1024, ' '));
    writeFile(root.path() / "broken.xpm", "/* XPM */");
    // All the rows are present, so the width of 20000 is the only thing to object to, unlike in
    // the truncated files.
    writeFile(root.path() / "huge.xpm", xpm(20000, 4));
    // The 22 bytes of directory are whole and point at an image whose header breaks off after 8
    // bytes.
    writeFile(root.path() / "truncated.ico", ico(4).substr(0, 30));
    writeFile(root.path() / "text.txt", "no image at all");
    for (const char* name : {"huge.png", "truncated.png", "short.png", "broken.svg", "big.svg", "broken.xpm",
                             "huge.xpm", "truncated.ico", "text.txt", "absent.png"}) {
        std::string error;
        EXPECT_FALSE(loadIconFile(root.path() / name, 64, error).has_value()) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST_F(IconFolders, AnApplicationsIconComesFromTheFirstSourceThatHasOneElseThePlaceholder) {
    writeFile(applications / "editor.desktop", "[Desktop Entry]\nType=Application\nIcon=editor\n");
    writeFile(applications / "broken.desktop", "[Desktop Entry]\nType=Application\nIcon=broken\n");
    writeFile(icons / "hicolor/scalable/apps/editor.svg", svg("#336699"));
    // The name is found in the theme but the file cannot be decoded; the lookup is expected to
    // give no icon rather than an error.
    writeFile(icons / "hicolor/64x64/apps/broken.png", "not a png");
    ApplicationIconLookup lookup(DesktopEntries({applications}), themes, 64);

    // Each source has a colour of its own, so the pixel read from the result names the source that
    // supplied it.
    const Bitmap netIcon(32, 32, 0xFF0000FFu, "net");
    const Bitmap hintsIcon(32, 32, 0xFF00FF00u, "hints");
    struct Case {
        std::string name;
        bool netWmIcon;
        bool hintsIcon;
        std::string className;
        std::optional<std::uint32_t> colour;  // of the icon; none: the placeholder
        std::vector<std::string> read;        // the window's sources read, in order
    } cases[] = {
        {"every source", true, true, "Editor", 0xFF0000FFu, {"net"}},
        {"hints and an entry", false, true, "Editor", 0xFF00FF00u, {"net", "hints"}},
        {"an entry only", false, false, "Editor", 0xFF336699u, {"net", "hints"}},
        {"an entry whose icon is broken", false, false, "Broken", std::nullopt, {"net", "hints"}},
        {"nothing", false, false, "Unknown", std::nullopt, {"net", "hints"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> read;
        ApplicationIconLookup::Window window;
        window.className = c.className;
        // The readers record their calls, which shows that a later source is left alone once an
        // earlier one has given an icon.
        window.netWmIcon = [&]() -> std::optional<Bitmap> {
            read.push_back("net");
            return c.netWmIcon ? std::optional(netIcon) : std::nullopt;
        };
        window.hintsIcon = [&]() -> std::optional<Bitmap> {
            read.push_back("hints");
            return c.hintsIcon ? std::optional(hintsIcon) : std::nullopt;
        };
        auto icon = lookup.icon(window);
        EXPECT_EQ(icon ? std::optional(icon->pixel(16, 16)) : std::nullopt, c.colour) << c.name;
        EXPECT_EQ(read, c.read) << c.name;
    }

    // The entry's icon is read once per class: a changed file is not read again.
    writeFile(icons / "hicolor/scalable/apps/editor.svg", svg("red"));
    // The "an entry only" case above filled the cache for this class with an empty instance name,
    // and the same key is asked for here.
    EXPECT_EQ(lookup.desktopEntryIcon("Editor", "")->pixel(16, 16), 0xFF336699u);
}

TEST_F(IconFolders, AnIconNotFoundIsLookedForAgainOnlyAfterAWhile) {
    // Must come before the first lookup, because the time of a miss is taken from the dispatch
    // clock, which this test moves by hand.
    dispatch::DeterministicScope scope;
    ApplicationIconLookup lookup(DesktopEntries({applications}), themes, 64);
    ApplicationIconLookup::Window window;
    window.className = "Python3.11";
    // This miss is remembered with its time, and the waits below are measured from it.
    EXPECT_FALSE(lookup.icon(window).has_value());

    // The program is installed: its entry names an XPM icon by its path.
    writeFile(pixmaps / "python3.11.xpm", xpm(4, 4));
    writeFile(applications / "python3.11.desktop",
              "[Desktop Entry]\nType=Application\nIcon=" + (pixmaps / "python3.11.xpm").string() + "\n");
    // Moves the folder's modification time on by 5 seconds, so that it differs from the earlier
    // one however coarse the file system's times are.
    fs::last_write_time(applications, fs::last_write_time(applications) + std::chrono::seconds(5));

    // At 29 seconds the remembered miss still answers, although the entry and its icon now exist.
    dispatch::advance(dispatch::seconds(kIconLookAgainSeconds - 1));
    EXPECT_FALSE(lookup.icon(window).has_value())
        << "a class without an icon is not searched at every window";
    // This makes exactly 30 seconds, the first moment at which the miss no longer counts.
    dispatch::advance(dispatch::seconds(1));
    auto icon = lookup.icon(window);
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->pixel(0, 0), 0xFF336699u);
}

}  // namespace
}  // namespace platform::x11
