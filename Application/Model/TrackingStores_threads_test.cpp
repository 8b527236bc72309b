// Real threads against the stores that window tracking shares between its queues, the main thread
// and the switcher. Run under ThreadSanitizer by the sanitizer build.

#include <gtest/gtest.h>

#include <atomic>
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
    std::optional<platform::Image> captureImage(WindowID windowID) override {
        ++captures;
        return platform::Image(8, 8, 0xFF000000u | windowID);
    }
    std::atomic<int> captures{0};
};

TEST(TrackingStoresThreads, ImageStoreSharesOneStreamPerWindowAcrossThreads) {
    auto retriever = std::make_shared<FlatImageRetriever>();
    auto images = std::make_shared<WindowImageStore>(
        std::make_shared<RxWindowImageRetriever>(retriever), 5.0,
        rx::ConcurrentDispatchQueueScheduler::make(dispatch::QoS::background));
    std::atomic<int> received{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                const Window window = makeWindow(1, static_cast<WindowID>(1 + (i + t) % 8));
                rx::Disposable subscription =
                    images->image(window).subscribe([&](const WindowImage&) { ++received; });
                if (i % 7 == 0) {
                    images->removeImage(window.windowID);
                }
                subscription.dispose();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_LE(images->imageCount(), 8u);
}

}  // namespace
}  // namespace velmar
