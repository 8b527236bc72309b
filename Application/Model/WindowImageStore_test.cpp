/*
 * Runs the image store on a headless desktop with a retriever that counts its captures, refreshing
 * every five seconds. The tests compare two numbers: captures made, which show how many runs exist
 * and when they tick, and pictures delivered, which show what each subscriber saw. Captures run on
 * a background scheduler, so a test calls settle() before it checks a first picture, and advance()
 * to reach the refreshes. A check placed straight after a subscription, with neither call between,
 * is about what subscribing itself delivers.
 */
#include "Application/Model/WindowImageStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

#include "Application/Model/ImagePreviewForDataItemGetter.h"
#include "Application/Model/ImageStoreWindowRemovedObserver.h"
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Testing/RecordBuilders.h"
#include "Platform/Headless/HeadlessTestFixture.h"
#include "Platform/WindowServer/WindowList.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {
namespace {

using platform::WindowNumber;
using platform::headless::WindowImage;

// Counts the captures it makes, in all and of each window.
class CountingImageRetriever final : public WindowImageRetriever {
public:
    // Counts before it delegates, so a capture that yields no usable picture is counted too; the
    // one-by-one test relies on that.
    std::optional<platform::Bitmap> captureImage(WindowID windowID) override {
        ++captures;
        {
            // The lock covers only the map update and is released before the capture itself, since
            // runs of different windows may capture at the same time on the concurrent queue.
            std::lock_guard lock(mutex);
            ++capturesOf[windowID];
        }
        return WindowImageRetriever::captureImage(windowID);
    }
    // Indexing adds a zero entry for a window that was never captured, so the answer is then 0;
    // this also makes the read a write, which needs the lock.
    int capturesOfWindow(WindowID windowID) {
        std::lock_guard lock(mutex);
        return capturesOf[windowID];
    }
    std::atomic<int> captures{0};
    std::mutex mutex;
    std::map<WindowID, int> capturesOf;
};

class WindowImageStoreTest : public platform::headless::HeadlessDesktopTest {
protected:
    void SetUp() override {
        app = launchApp("Editor", {"Doc"});
        window = app.windows[0];
    }
    using WindowImage_t = velmar::WindowImage;
    // Appends every delivery to `into`, empty pictures included, so the vector's size counts
    // deliveries, not usable pictures. The vector is held by reference and must be there whenever
    // a picture arrives.
    rx::Disposable collect(const rx::Observable<WindowImage_t>& stream, std::vector<WindowImage_t>& into) {
        return stream.subscribe([&into](const WindowImage_t& image) { into.push_back(image); });
    }

    LaunchedApp app;
    WindowNumber window = 0;
    std::shared_ptr<CountingImageRetriever> retriever = std::make_shared<CountingImageRetriever>();
    // Built from `retriever`, which must therefore stay declared above it: members are initialised
    // in the order of declaration.
    std::shared_ptr<WindowImageStore> store = std::make_shared<WindowImageStore>(
        std::make_shared<RxWindowImageRetriever>(retriever),
        5.0,
        rx::ConcurrentDispatchQueueScheduler::make(
            dispatch::Queue::concurrent("images", dispatch::QoS::background)));
    rx::DisposeBag bag;  // last: ends the subscriptions first
};

TEST_F(WindowImageStoreTest, OneRunPerWindowSharedWithTheLatestImageForLaterSubscribers) {
    std::vector<WindowImage_t> first;
    std::vector<WindowImage_t> second;
    auto a = collect(store->image(testing::makeWindow(app.pid, window)), first);
    a.disposed(bag);
    settle();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(first[0]);
    EXPECT_EQ(retriever->captures, 1);

    // There is no settle() before the next checks: the picture has to be replayed during the
    // subscription, without waiting for the scheduler.
    auto b = collect(store->image(testing::makeWindow(app.pid, window)), second);
    b.disposed(bag);
    EXPECT_EQ(second.size(), 1u) << "the latest image at once";
    EXPECT_EQ(retriever->captures, 1) << "no new capture";

    // One period brings one more capture, not one per subscriber: the count goes from 1 to 2 while
    // both lists grow by one.
    advance(5.0);
    EXPECT_EQ(retriever->captures, 2);
    EXPECT_EQ(first.size(), 2u);
    EXPECT_EQ(second.size(), 2u);
}

TEST_F(WindowImageStoreTest, TheWindowServersNewsOfALateDrawingRefreshesThatWindowsRunAtOnce) {
    // A second window with a run of its own is the control: news about one window must not touch
    // the other's count.
    const WindowNumber other = launchApp("Viewer", {"Photo"}).windows[0];
    std::vector<WindowImage_t> images;
    std::vector<WindowImage_t> otherImages;
    auto subscription = collect(store->image(testing::makeWindow(app.pid, window)), images);
    subscription.disposed(bag);
    collect(store->image(testing::makeWindow(app.pid, other)), otherImages).disposed(bag);
    settle();
    ASSERT_EQ(retriever->capturesOfWindow(window), 1);
    ASSERT_EQ(retriever->capturesOfWindow(other), 1);

    // Its client drew it after its first picture: a fresh one now, not at the next refresh.
    platform::windowserver::latePictureReady(window);
    // Time is not advanced here, so the second capture can only come from the news.
    settle();
    EXPECT_EQ(retriever->capturesOfWindow(window), 2);
    EXPECT_EQ(images.size(), 2u);
    EXPECT_EQ(retriever->capturesOfWindow(other), 1) << "another window's run is left as it was";
    EXPECT_EQ(otherImages.size(), 1u);

    // The refreshes keep their time.
    advance(5.0);
    // One refresh each: 2 + 1 for the window that had the news, 1 + 1 for the other. Had the news
    // started a second timer beside the first, the window would stand at 4.
    EXPECT_EQ(retriever->capturesOfWindow(window), 3);
    EXPECT_EQ(retriever->capturesOfWindow(other), 2);

    // Once nobody watches the window, the news costs no capture.
    subscription.dispose();
    platform::windowserver::latePictureReady(window);
    settle();
    EXPECT_EQ(retriever->capturesOfWindow(window), 3);
}

TEST_F(WindowImageStoreTest, AOneByOneImageCountsAsNone) {
    desktop.setWindowImage(window, WindowImage::given(platform::Bitmap(1, 1)));
    std::vector<WindowImage_t> images;
    auto subscription = collect(store->image(testing::makeWindow(app.pid, window)), images);
    subscription.disposed(bag);
    settle();
    // Fifteen seconds hold three refreshes, so with the first capture the retriever is asked 4
    // times. Only the first result is passed on, as an empty picture that tells the subscriber
    // there is none.
    advance(15.0);
    ASSERT_EQ(images.size(), 1u) << "none at the start, nothing on the refreshes";
    EXPECT_FALSE(images[0]);
    EXPECT_EQ(retriever->captures, 4);
}

TEST_F(WindowImageStoreTest, WhenTheLastSubscriberLeavesCapturesStopAndTheNextStartsAfresh) {
    // The stream is kept and subscribed to twice, so the fresh start has to come from the stream
    // itself and not from asking the store again.
    auto stream = store->image(testing::makeWindow(app.pid, window));
    std::vector<WindowImage_t> images;
    auto subscription = collect(stream, images);
    subscription.disposed(bag);
    settle();
    subscription.dispose();
    // Long enough for four refreshes, had the timer gone on running.
    advance(20.0);
    EXPECT_EQ(retriever->captures, 1);

    std::vector<WindowImage_t> again;
    auto next = collect(stream, again);
    next.disposed(bag);
    // Checked before settle(), because a remembered picture would have been delivered during the
    // subscription.
    EXPECT_TRUE(again.empty()) << "the old image is forgotten";
    settle();
    EXPECT_EQ(retriever->captures, 2);
    EXPECT_EQ(again.size(), 1u);
}

TEST_F(WindowImageStoreTest, ARemovedWindowGetsANewStreamWhileOldSubscribersKeepTheirs) {
    rx::PublishSubject<WindowDataStoreController::RemovedEvent> removals;
    auto removalSubscription = removals.asObservable().subscribe(ImageStoreWindowRemovedObserver{store});
    removalSubscription.disposed(bag);

    std::vector<WindowImage_t> old;
    auto a = collect(store->image(testing::makeWindow(app.pid, window)), old);
    a.disposed(bag);
    settle();
    removals.onNext({testing::makeWindow(app.pid, 4242)});  // unknown number: nothing happens
    EXPECT_TRUE(store->hasImage(window));
    removals.onNext({testing::makeWindow(app.pid, window)});
    // The entry is gone although `a` is still subscribed: removal only makes the store forget the
    // stream, and does not end it.
    EXPECT_FALSE(store->hasImage(window));

    std::vector<WindowImage_t> fresh;
    auto b = collect(store->image(testing::makeWindow(app.pid, window)), fresh);
    b.disposed(bag);
    settle();
    // One first capture for each of the two streams; sharing the old run would have left the count
    // at 1.
    EXPECT_EQ(retriever->captures, 2) << "a new first capture";
    advance(5.0);
    EXPECT_EQ(old.size(), 2u) << "the old stream keeps refreshing";
    EXPECT_EQ(fresh.size(), 2u);
}

TEST_F(WindowImageStoreTest, OnlyWindowItemsHaveAPreviewStream) {
    ImagePreviewForDataItemGetter getter(store);
    const Window record = testing::makeWindow(app.pid, window);
    auto preview = getter.getImagePreview(WindowMixedListDataItem(testing::makeProcess(app.pid), record));
    ASSERT_TRUE(preview);
    // Asking for the preview is enough to enter the stream in the store; nobody has subscribed
    // yet.
    EXPECT_TRUE(store->hasImage(window));
    std::vector<WindowImage_t> images;
    auto subscription = collect(*preview, images);
    subscription.disposed(bag);
    settle();
    EXPECT_EQ(images.size(), 1u);

    EXPECT_FALSE(getter.getImagePreview(
        InstalledApplicationMixedListDataItem(InstalledApplication{"file:///A.app/", "A"})));
    // The tab item carries the same window record as the window item above, yet gets no preview:
    // the kind of item decides, not whether a window is at hand.
    EXPECT_FALSE(getter.getImagePreview(
        TabMixedListDataItem(testing::makeProcess(app.pid), record, Tab{windowElement(window), "Tab"})));
}

}  // namespace
}  // namespace velmar
