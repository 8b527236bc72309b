#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Application/Switcher/MixedList/View/Image/FixedSizeLocalImageStore.h"
#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using Result = std::optional<platform::Bitmap>;

class ImageStoreTest : public ::testing::Test {
protected:
    Result take(const rx::Single<Result>& single) {
        Result result;
        bool delivered = false;
        single.subscribe([&](const Result& value) {
            result = value;
            delivered = true;
        });
        dispatch::runUntilIdle();
        EXPECT_TRUE(delivered);
        return result;
    }

    // Whether the single answers on the subscribing thread without running the scheduler.
    bool answersAtOnce(const rx::Single<Result>& single) {
        bool delivered = false;
        single.subscribe([&](const Result&) { delivered = true; });
        bool atOnce = delivered;
        dispatch::runUntilIdle();
        return atOnce;
    }

    dispatch::DeterministicScope deterministic;
    std::shared_ptr<CGImageLoader> loader = std::make_shared<CGImageLoader>();
    rx::SchedulerRef scheduler = rx::SerialDispatchQueueScheduler::make("imageLoaderScheduler");
    FixedSizeNSImageStore icons{loader, scheduler};
    FixedSizeLocalImageStore files{loader, scheduler};
};

TEST_F(ImageStoreTest, IconsRenderOffTheCallerAtTheAskedPixelSizeAndAreCachedPerIconAndSize) {
    platform::Bitmap icon(128, 128, 0xFF336699u);
    auto first = icons.image(icon, 32, 32);
    EXPECT_FALSE(answersAtOnce(first)) << "the first render runs on the scheduler";
    auto rendered = take(icons.image(icon, 32, 32));
    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->pixelsWide(), 32);
    EXPECT_EQ(rendered->fillColor(), 0xFF336699u);
    EXPECT_TRUE(answersAtOnce(icons.image(icon, 32, 32))) << "a cached icon is answered at once";
    EXPECT_TRUE(answersAtOnce(icons.image(platform::Bitmap(128, 128, 0xFF336699u), 32, 32)))
        << "an equal picture shares the entry";
    EXPECT_FALSE(answersAtOnce(icons.image(icon, 64, 64))) << "another size is another entry";
    EXPECT_FALSE(answersAtOnce(icons.image(platform::Bitmap(128, 128, 0xFF000000u), 32, 32)));
    EXPECT_EQ(icons.cachedCount(), 3u);
}

TEST_F(ImageStoreTest, NothingIsCachedForSizesThatGiveNoBitmap) {
    platform::Bitmap icon(16, 16, 0xFF336699u);
    for (double size : {0.0, -4.0, 0.5, std::numeric_limits<double>::infinity(), std::nan(""), 1e12}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(take(icons.image(icon, size, size)).has_value());
    }
    EXPECT_EQ(icons.cachedCount(), 0u);
}

TEST_F(ImageStoreTest, KeysOfZeroAndMinusZeroAreEqualAndHashAlike) {
    NSImageStoreKey plus{0.0, 1.0, platform::Bitmap(1, 1)};
    NSImageStoreKey minus{-0.0, 1.0, platform::Bitmap(1, 1)};
    EXPECT_EQ(plus, minus);
    EXPECT_EQ(NSImageStoreKeyHash()(plus), NSImageStoreKeyHash()(minus));
    LocalImageStoreKey a{1.0, 2.0, platform::URL::fileURL("/a.png")};
    LocalImageStoreKey b{1.0, 2.0, platform::URL::fileURL("/a.png")};
    EXPECT_EQ(a, b);
    EXPECT_EQ(LocalImageStoreKeyHash()(a), LocalImageStoreKeyHash()(b));
}

TEST_F(ImageStoreTest, AnUnreadableFileGivesNoImageAndIsTriedAgain) {
    base::testing::TemporaryFolder folder;
    auto path = folder.path() / "icon.png";
    auto url = platform::URL::fileURL(path.string());
    EXPECT_FALSE(take(files.image(url, 40, 40)).has_value()) << "no file yet";
    EXPECT_EQ(files.cachedCount(), 0u);
    std::ofstream(path) << "not a picture";
    EXPECT_FALSE(take(files.image(url, 40, 40)).has_value()) << "a file that is no picture";
    EXPECT_FALSE(answersAtOnce(files.image(url, 40, 40))) << "and it is asked again";
}

}  // namespace
}  // namespace velmar
