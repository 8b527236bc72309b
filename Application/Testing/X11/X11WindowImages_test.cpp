// Pictures of real windows through the Composite extension, read by the program's own image
// retriever: a window painted in a known colour gives a picture of that colour even when another
// window covers it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Application/Model/WindowImageRetriever.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/X11/X11WindowImages.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar {
namespace {

using namespace std::chrono_literals;
namespace backend = platform::backend;

constexpr std::chrono::milliseconds kDeadline = 10s;

class X11WindowImagesTest : public ::testing::Test {
protected:
    X11WindowImagesTest() {
        std::string error = backend::start(backend::Kind::x11, {x.display(), [](const std::string&) {}});
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
    }
    ~X11WindowImagesTest() override { backend::stop(); }

    bool pumpUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            backend::realDesktop()->processEvents(20ms);
            dispatch::runUntilIdle();
        }
        return true;
    }

    std::uint32_t client(const std::string& title) {
        std::optional<std::uint32_t> window;
        x.waitUntil([&] { return (window = x.clientTitled(title)).has_value(); }, kDeadline);
        if (!window) {
            throw std::runtime_error("no client window titled " + title);
        }
        return *window;
    }

    testing::XvfbDesktop x;
    dispatch::DeterministicScope scope;
};

TEST_F(X11WindowImagesTest, AWindowCoveredByAnotherStillGivesItsOwnPicture) {
    x.spawn({testing::testClientPath(), "--colour", "d02010", "Red", "Red Window"});
    const std::uint32_t red = client("Red Window");
    std::optional<WindowID> number;
    ASSERT_TRUE(pumpUntil([&] { return (number = backend::realDesktop()->modelWindow(red)).has_value(); }));

    WindowImageRetriever retriever;
    auto centre = [](const platform::Bitmap& image) {
        return image.pixel(image.pixelsWide() / 2, image.pixelsHigh() / 2);
    };
    std::optional<platform::Bitmap> image;
    ASSERT_TRUE(pumpUntil([&] {
        image = retriever.captureImage(*number);
        return image && centre(*image) == 0xFFD02010u;
    })) << (image ? image->description() : "no picture");
    EXPECT_EQ(image->pixelsWide(), 320);
    EXPECT_EQ(image->pixelsHigh(), 200);

    // A green window over the whole screen, in front.
    x.spawn({testing::testClientPath(), "--colour", "10c040", "Green", "Green Cover"});
    const std::uint32_t green = client("Green Cover");
    x.run({"xdotool", "windowsize", std::to_string(green), "1280", "800", "windowmove", std::to_string(green),
           "0", "0"});
    x.requestActive(green);
    ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == green; }, kDeadline));
    std::optional<WindowID> greenNumber;
    ASSERT_TRUE(pumpUntil([&] {
        greenNumber = backend::realDesktop()->modelWindow(green);
        auto cover = greenNumber ? retriever.captureImage(*greenNumber) : std::nullopt;
        // the whole screen wide, scaled down
        return cover && cover->pixelsWide() == platform::x11::X11WindowImages::maxSide &&
               centre(*cover) == 0xFF10C040u;
    }));

    image = retriever.captureImage(*number);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(centre(*image), 0xFFD02010u) << "the covered window's own picture";
    EXPECT_EQ(image->pixel(0, 0), 0xFFD02010u);
    EXPECT_EQ(image->pixel(319, 199), 0xFFD02010u);
}

TEST(X11WindowImageScalingTest, APictureLargerThanTheLimitIsScaledDownInProportionAndAveraged) {
    // Left half black, right half white, 1600 × 400: 800 × 200 at most, a grey seam where the
    // halves meet only when averaged across it.
    std::vector<std::uint32_t> pixels(1600 * 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 1600; ++x) {
            pixels[static_cast<std::size_t>(y) * 1600 + x] = x < 800 ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    struct Case {
        int width, height, maxSide, wantWidth, wantHeight;
    };
    for (const Case& c :
         {Case{1600, 400, 800, 800, 200}, Case{1600, 400, 1600, 1600, 400}, Case{1600, 400, 3, 3, 1}}) {
        auto image = platform::x11::scaledDown(c.width, c.height, pixels.data(), c.maxSide, "picture");
        EXPECT_EQ(image.pixelsWide(), c.wantWidth) << c.maxSide;
        EXPECT_EQ(image.pixelsHigh(), c.wantHeight) << c.maxSide;
        EXPECT_EQ(image.pixel(0, 0), 0xFF000000u);
        EXPECT_EQ(image.pixel(c.wantWidth - 1, c.wantHeight - 1), 0xFFFFFFFFu);
    }
    // Three columns over two halves: the middle one averages both.
    auto three = platform::x11::scaledDown(1600, 400, pixels.data(), 3, "picture");
    EXPECT_EQ(three.pixel(1, 0), 0xFF7F7F7Fu);  // 267 black and 266 white pixels
}

}  // namespace
}  // namespace velmar
