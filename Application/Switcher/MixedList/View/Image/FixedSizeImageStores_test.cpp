/*
 * Checks the image stores from two sides. The first fixture renders icons and files on a
 * deterministic scheduler and looks at keys, failed renders and the limits on entries and bytes.
 * The second runs on a headless desktop, where applications launch, change icons and quit, and
 * follows what the cache gains and loses. Whether an image is cached is judged by timing: a kept
 * image arrives during `subscribe`, a new render after the scheduler has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "Application/Switcher/MixedList/View/Image/FixedSizeLocalImageStore.h"
#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"
#include "Application/Switcher/MixedList/View/Image/RunningApplicationIconPreparer.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {
namespace {

using Result = std::optional<platform::Bitmap>;

class ImageStoreTest : public ::testing::Test {
protected:
    // Fails the test when the single delivers nothing at all, which the returned value could not
    // tell apart from a delivered empty result.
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
        // The answer is read before the scheduler runs. The scheduler is then drained, so a render
        // started by the question completes and, if it gave an image, is cached: asking twice can
        // give false, then true.
        bool delivered = false;
        single.subscribe([&](const Result&) { delivered = true; });
        bool atOnce = delivered;
        dispatch::runUntilIdle();
        return atOnce;
    }

    // Declared first, so it is in force before the scheduler's queue is made and until the stores
    // are gone.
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
    // The questions above left entries too: the blue icon at 32 and at 64, and the black one at
    // 32. The equal picture added none.
    EXPECT_EQ(icons.cachedCount(), 3u);
}

TEST_F(ImageStoreTest, NothingIsCachedForSizesThatGiveNoBitmap) {
    platform::Bitmap icon(16, 16, 0xFF336699u);
    // Zero, -4 and 0.5 truncate to less than one pixel, infinity and NaN are not finite, and 1e12
    // exceeds the loader's 16384 limit.
    for (double size : {0.0, -4.0, 0.5, std::numeric_limits<double>::infinity(), std::nan(""), 1e12}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(take(icons.image(icon, size, size)).has_value());
    }
    EXPECT_EQ(icons.cachedCount(), 0u);
}

TEST_F(ImageStoreTest, KeysOfZeroAndMinusZeroAreEqualAndHashAlike) {
    // The two zeros compare equal but differ in their sign bit, so a hash over the raw bits would
    // break the rule that equal keys hash alike.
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
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next read.
    std::ofstream(path) << "not a picture";
    EXPECT_FALSE(take(files.image(url, 40, 40)).has_value()) << "a file that is no picture";
    EXPECT_FALSE(answersAtOnce(files.image(url, 40, 40))) << "and it is asked again";
}

// Icons that differ in their pixels, as the icons of applications that come and go do.
platform::Bitmap distinctIcon(int number, int size = 64) {
    // The first pixel carries the number, so 7 gives 0xFF000007. Numbers up to 0xFFFFFF give
    // different pictures, and therefore different keys.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0xFF202020u);
    pixels[0] = 0xFF000000u | static_cast<std::uint32_t>(number);
    return platform::Bitmap::fromPixels(size, size, std::move(pixels));
}

// Velmar runs for weeks while applications come and go: the icons of the ones no longer asked for
// go, least recently used first, and an icon asked for all along stays.
TEST_F(ImageStoreTest, TheCacheKeepsABoundedNumberOfIconsAndDropsTheLeastRecentlyUsed) {
    const platform::Bitmap kept = distinctIcon(0);
    const platform::Bitmap forgotten = distinctIcon(1);
    // Rendered before `kept`, and not asked for again until the end, so it is the first candidate
    // to go.
    take(icons.image(forgotten, 32, 32));
    take(icons.image(kept, 32, 32));
    constexpr int kIcons = 5000;
    for (int i = 2; i < kIcons; ++i) {
        take(icons.image(distinctIcon(i), 32, 32));
        // The question also counts as a use, which keeps this icon recent while thousands of
        // others pass through.
        EXPECT_TRUE(answersAtOnce(icons.image(kept, 32, 32))) << "an icon in use stays, at icon " << i;
        // Stops at the first failure instead of reporting the same one for each remaining icon.
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_LT(icons.cachedCount(), 1000u);
    EXPECT_FALSE(answersAtOnce(icons.image(forgotten, 32, 32))) << "the icon nobody asked for again is gone";
}

// Large renders count by their bytes: a few of them fill the cache, however few entries that is.
TEST_F(ImageStoreTest, TheCacheKeepsABoundedNumberOfBytes) {
    for (int i = 0; i < 64; ++i) {
        // Each render holds 1024 × 1024 × 4 bytes, or 4 MiB, so 64 of them come to 256 MiB. The
        // check below allows fewer than 16 to remain.
        auto rendered = take(icons.image(distinctIcon(i, 8), 1024, 1024));
        ASSERT_TRUE(rendered.has_value());
        // A flat image has no pixel buffer and would count for a few bytes, leaving the byte limit
        // untested.
        ASSERT_TRUE(rendered->hasPixelBuffer());
    }
    EXPECT_LT(icons.cachedCount() * 1024u * 1024u * 4u, 64u * 1024u * 1024u)
        << "at most 64 MiB of 4-byte pixels are kept";
    EXPECT_GE(icons.cachedCount(), 1u) << "the latest stays";
}

class ImageStoreApplicationsTest : public platform::headless::HeadlessDesktopTest {
protected:
    // Unlike the other fixture's helper, this one does not check delivery: no answer and an empty
    // answer both return nothing.
    Result take(const rx::Single<Result>& single) {
        Result result;
        single.subscribe([&](const Result& value) { result = value; });
        settle();
        return result;
    }
    std::shared_ptr<CGImageLoader> loader = std::make_shared<CGImageLoader>();
    rx::SchedulerRef scheduler = rx::SerialDispatchQueueScheduler::make("imageLoaderScheduler");
};

TEST_F(ImageStoreApplicationsTest, TheIconsOfAnApplicationThatQuitAreDropped) {
    FixedSizeNSImageStore icons{loader, scheduler};
    platform::headless::ApplicationSpec mailSpec;
    mailSpec.name = "Mail";
    // The two icons must differ, because equal pictures share an entry and the counts below would
    // no longer hold.
    mailSpec.icon = distinctIcon(7);
    const Pid mail = desktop.launch(mailSpec);
    platform::headless::ApplicationSpec notesSpec;
    notesSpec.name = "Notes";
    notesSpec.icon = distinctIcon(8);
    const Pid notes = desktop.launch(notesSpec);
    settle();
    auto iconOf = [](Pid pid) {
        auto application = platform::workspace::runningApplication(pid);
        return application ? application->icon() : std::nullopt;
    };
    ASSERT_TRUE(iconOf(mail).has_value());
    ASSERT_TRUE(take(icons.image(*iconOf(mail), 32, 32)).has_value());
    ASSERT_TRUE(take(icons.image(*iconOf(mail), 64, 64)).has_value());
    ASSERT_TRUE(take(icons.image(*iconOf(notes), 32, 32)).has_value());
    ASSERT_EQ(icons.cachedCount(), 3u);

    // The test does not tell the store about the quit; the entries have to go by themselves once
    // the desktop has settled.
    desktop.quit(mail);
    settle();
    EXPECT_EQ(icons.cachedCount(), 1u) << "both sizes of the icon of the application that quit are gone";
    desktop.quit(notes);
    settle();
    EXPECT_EQ(icons.cachedCount(), 0u);
}

TEST_F(ImageStoreApplicationsTest,
       RunningApplicationsIconsAreRenderedAheadAtTheRowsSizesAndFollowedAsTheyChange) {
    // Shared with the preparer, and still held here after the preparer is destroyed.
    auto icons = std::make_shared<FixedSizeNSImageStore>(loader, scheduler);
    // Whether the store answers at once, with what it keeps, without running the render's scheduler.
    auto kept = [&](const platform::Bitmap& icon, double pixels) {
        bool delivered = false;
        icons->image(icon, pixels, pixels).subscribe([&](const Result& image) {
            delivered = image.has_value() && image->pixelsWide() == static_cast<int>(pixels);
        });
        // Taken before settling, as settling would also let a fresh render deliver. That render is
        // then cached, so a size found missing once will be found the next time.
        const bool atOnce = delivered;
        settle();
        return atOnce;
    };
    auto iconOf = [](Pid pid) {
        auto application = platform::workspace::runningApplication(pid);
        return application ? application->icon() : std::nullopt;
    };
    auto launch = [&](const std::string& name, int number) {
        platform::headless::ApplicationSpec spec;
        spec.name = name;
        spec.icon = distinctIcon(number);
        return desktop.launch(spec);
    };
    // Launched before the preparer exists, so its icon can be found just by going through the
    // applications already running.
    const Pid mail = launch("Mail", 1);
    settle();
    ASSERT_TRUE(iconOf(mail).has_value());
    auto preparer = std::make_unique<RunningApplicationIconPreparer>(icons, std::vector<double>{32, 80});
    preparer->start();
    settle();
    EXPECT_TRUE(kept(*iconOf(mail), 32)) << "an application running at start, at the first size";
    EXPECT_TRUE(kept(*iconOf(mail), 80)) << "and at the second";
    EXPECT_FALSE(kept(*iconOf(mail), 48)) << "no other size is rendered";

    const Pid notes = launch("Notes", 2);
    settle();
    EXPECT_TRUE(kept(*iconOf(notes), 32)) << "an application launched later";
    // A different picture means a different key, so the entry rendered for the old icon cannot
    // satisfy the checks that follow.
    desktop.setApplicationIcon(notes, distinctIcon(3));
    settle();
    EXPECT_TRUE(kept(*iconOf(notes), 32)) << "an application's new icon";
    EXPECT_TRUE(kept(*iconOf(notes), 80));

    // The store lives on, so a miss for the next application shows that the preparer has stopped
    // following launches.
    preparer.reset();
    const Pid maps = launch("Maps", 4);
    settle();
    EXPECT_FALSE(kept(*iconOf(maps), 32)) << "nothing is rendered once the preparer is gone";
}

}  // namespace
}  // namespace velmar
