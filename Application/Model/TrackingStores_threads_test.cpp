// Real threads against the stores that window tracking shares between its queues, the main thread
// and the switcher. Run under ThreadSanitizer by the sanitizer build.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Model/WindowDataStore.h"
#include "Application/Model/WindowImageStore.h"
#include "Application/Testing/RecordBuilders.h"
#include "Support/Logging/NullLogger.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"

namespace velmar {
namespace {

using testing::makeProcess;
using testing::makeWindow;

TEST(TrackingStoresThreads, StoresStayConsistentUnderConcurrentWritersAndReaders) {
    auto lastFocus = std::make_shared<LastFocusWindowDataStore>();
    auto store =
        std::make_shared<WindowDataStore>(std::vector<std::shared_ptr<SortedWindowDataStore>>{lastFocus},
                                          std::make_shared<logging::NullLogger>());
    constexpr int writers = 4;
    constexpr int windowsPerWriter = 50;
    std::atomic<bool> writing{true};
    std::atomic<int> inconsistent{0};

    std::thread reader([&] {
        while (writing) {
            std::set<WindowID> seen;
            for (const auto& [processRef, windowRef] : lastFocus->sortedWindows()) {
                const Process& process = *processRef;
                const Window& window = *windowRef;
                if (!seen.insert(window.windowID).second || process.pid != window.pid) {
                    ++inconsistent;
                }
            }
        }
    });
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&, w] {
            const Pid pid = 100 + w;
            for (int i = 0; i < windowsPerWriter; ++i) {
                const WindowID id = static_cast<WindowID>(w * 1000 + i + 1);
                store->add(makeWindow(pid, id, "T" + std::to_string(i)), pid, makeProcess(pid));
                lastFocus->windowFocused(id, pid);
                lastFocus->processFocused(pid);
                if (i % 5 == 0) {
                    store->queue()->sync([&] { store->removeWindow(id, pid); }, true);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    writing = false;
    reader.join();

    EXPECT_EQ(inconsistent, 0);
    // Reading the window store first waits for its queued changes, which pass theirs on.
    std::size_t stored = 0;
    for (const Process& process : store->processes()) {
        stored += process.windows.size();
    }
    const auto sorted = lastFocus->sortedWindows();
    EXPECT_EQ(sorted.size(), static_cast<std::size_t>(writers * (windowsPerWriter - windowsPerWriter / 5)));
    EXPECT_EQ(stored, sorted.size());
}

// Hands out one flat picture, from any thread.
class FlatImageRetriever final : public WindowImageRetriever {
public:
    std::optional<platform::Bitmap> captureImage(WindowID windowID) override {
        ++captures;
        return platform::Bitmap(8, 8, 0xFF000000u | windowID);
    }
    std::atomic<int> captures{0};
};

// What the subscribers of the test below received, shared with the deliveries on pool threads: it
// lives as long as the last of them, whatever the test's own frame does.
struct Receipts {
    std::mutex mutex;
    std::condition_variable changed;
    // (subscribing thread, window) -> the fill colours of the pictures that reached it.
    std::map<std::pair<int, WindowID>, std::vector<std::uint32_t>> pictures;
    std::size_t count = 0;
};

// Threads ask the store for the same windows at once and keep their subscriptions: each window has
// one stream, so each window is captured once however many threads subscribe, and each subscriber
// gets its own window's picture.
TEST(TrackingStoresThreads, ImageStoreSharesOneStreamPerWindowAcrossThreads) {
    constexpr int threadCount = 4;
    constexpr WindowID windowCount = 8;
    auto retriever = std::make_shared<FlatImageRetriever>();
    // No refresh falls due while the test runs: every capture is the first of a run.
    auto images = std::make_shared<WindowImageStore>(
        std::make_shared<RxWindowImageRetriever>(retriever), 3600.0,
        rx::ConcurrentDispatchQueueScheduler::make(dispatch::QoS::background));
    auto receipts = std::make_shared<Receipts>();

    std::vector<std::vector<rx::Disposable>> subscriptions(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([images, receipts, t, &mine = subscriptions[static_cast<std::size_t>(t)]] {
            for (WindowID offset = 0; offset < windowCount; ++offset) {
                // Each thread starts at another window, so that first subscriptions race.
                const WindowID id = 1 + (offset + static_cast<WindowID>(t)) % windowCount;
                mine.push_back(
                    images->image(makeWindow(1, id)).subscribe([receipts, t, id](const WindowImage& image) {
                        std::lock_guard lock(receipts->mutex);
                        receipts->pictures[{t, id}].push_back(image ? image->fillColor() : 0);
                        ++receipts->count;
                        receipts->changed.notify_all();
                    }));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    {
        // Waits for the deliveries (the bound only keeps a broken store from hanging the suite).
        std::unique_lock lock(receipts->mutex);
        receipts->changed.wait_for(lock, std::chrono::seconds(30),
                                   [&] { return receipts->count >= threadCount * windowCount; });
        EXPECT_EQ(receipts->count, static_cast<std::size_t>(threadCount * windowCount));
        for (int t = 0; t < threadCount; ++t) {
            for (WindowID id = 1; id <= windowCount; ++id) {
                EXPECT_EQ(receipts->pictures[std::pair(t, id)],
                          (std::vector<std::uint32_t>{0xFF000000u | id}))
                    << "thread " << t << ", window " << id;
            }
        }
    }
    EXPECT_EQ(retriever->captures.load(), static_cast<int>(windowCount)) << "one capture per window";
    EXPECT_EQ(images->imageCount(), windowCount);

    for (auto& mine : subscriptions) {
        for (auto& subscription : mine) {
            subscription.dispose();
        }
    }
    images->removeImage(1);
    EXPECT_FALSE(images->hasImage(1));
}

}  // namespace
}  // namespace velmar
