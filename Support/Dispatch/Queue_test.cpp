#include "Support/Dispatch/Queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Support/Dispatch/RunLoop.h"

// These tests use real threads. Waits are bounded so that a fault fails the test instead of
// hanging it; nothing here sleeps to make time pass.
namespace dispatch {
namespace {

constexpr auto kBound = std::chrono::seconds(20);

class Latch {
public:
    explicit Latch(int count) : count_(count) {}
    void countDown() {
        std::lock_guard lock(mutex_);
        if (--count_ <= 0) {
            cv_.notify_all();
        }
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kBound, [this] { return count_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int count_;
};

TEST(QueueThreads, SerialQueueRunsBlocksOneAtATimeInOrder) {
    auto queue = Queue::serial("serial");
    std::vector<int> order;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    Latch done(200);
    for (int i = 0; i < 200; ++i) {
        queue->async([&, i] {
            if (inside.fetch_add(1) != 0) {
                overlapped = true;
            }
            order.push_back(i);
            inside.fetch_sub(1);
            done.countDown();
        });
    }
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(overlapped);
    queue->sync([&] {
        ASSERT_EQ(order.size(), 200u);
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(order[i], i);
        }
    });
}

TEST(QueueThreads, BarriersRunAloneAndInSubmissionOrder) {
    auto queue = Queue::concurrent("store", QoS::userInitiated);
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    std::atomic<bool> violated{false};
    std::vector<int> barrierOrder;
    constexpr int kRounds = 300;
    Latch done(kRounds * 2);
    for (int i = 0; i < kRounds; ++i) {
        queue->async([&] {
            readers.fetch_add(1);
            if (writers.load() != 0) {
                violated = true;
            }
            readers.fetch_sub(1);
            done.countDown();
        });
        queue->async(
            [&, i] {
                if (writers.fetch_add(1) != 0 || readers.load() != 0) {
                    violated = true;
                }
                barrierOrder.push_back(i);
                writers.fetch_sub(1);
                done.countDown();
            },
            /*barrier=*/true);
    }
    ASSERT_TRUE(done.wait());
    EXPECT_FALSE(violated);
    const auto order = queue->sync([&] { return barrierOrder; }, true);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kRounds));
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(order[i], i);
    }
}

TEST(QueueThreads, SyncReadSeesEveryBarrierSubmittedBeforeIt) {
    auto queue = Queue::concurrent("store");
    int value = 0;  // guarded by the queue's barrier discipline
    std::vector<std::thread> threads;
    std::atomic<bool> stale{false};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                std::atomic<bool> written{false};
                int expected = 0;
                queue->async(
                    [&] {
                        expected = ++value;
                        written = true;
                    },
                    true);
                const bool sawWrite = queue->sync([&] { return written.load() && value >= expected; });
                if (!sawWrite) {
                    stale = true;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(stale);
    EXPECT_EQ(queue->sync([&] { return value; }), 800);
}

TEST(QueueThreads, ConcurrentReadersOverlap) {
    auto queue = Queue::concurrent("readers");
    Latch bothStarted(2);
    Latch finished(2);
    std::atomic<bool> sawOther{true};
    for (int i = 0; i < 2; ++i) {
        queue->async([&] {
            bothStarted.countDown();
            // Each reader waits for the other to have started: only possible if they overlap.
            if (!bothStarted.wait()) {
                sawOther = false;
            }
            finished.countDown();
        });
    }
    ASSERT_TRUE(finished.wait());
    EXPECT_TRUE(sawOther);
}

TEST(QueueThreads, QueuesShareAPoolInsteadOfAThreadEach) {
    std::vector<QueueRef> queues;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    Latch done(500);
    for (int i = 0; i < 500; ++i) {
        queues.push_back(Queue::serial("q" + std::to_string(i)));
        queues.back()->async([&] {
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            done.countDown();
        });
    }
    ASSERT_TRUE(done.wait());
    EXPECT_LE(threads.size(), 64u);
}

TEST(QueueThreads, NestedSyncAcrossQueuesFromManyThreadsCompletes) {
    auto outer = Queue::serial("outer");
    auto inner = Queue::concurrent("inner");
    std::atomic<int> count{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                outer->sync([&] { inner->sync([&] { count.fetch_add(1); }, i % 2 == 0); });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(count.load(), 400);
}

TEST(QueueThreads, DelayedBlocksRunInDeadlineOrder) {
    auto queue = Queue::serial("delayed");
    std::vector<int> order;
    Latch done(3);
    const TimePoint start = now();
    queue->asyncAfter(start + seconds(0.03), [&] { order.push_back(3); done.countDown(); });
    queue->asyncAfter(start + seconds(0.01), [&] { order.push_back(1); done.countDown(); });
    queue->asyncAfter(start + seconds(0.02), [&] { order.push_back(2); done.countDown(); });
    ASSERT_TRUE(done.wait());
    EXPECT_GE(now() - start, seconds(0.03));
    queue->sync([&] { EXPECT_EQ(order, (std::vector<int>{1, 2, 3})); });
}

TEST(QueueThreads, MainQueueRunsOnTheThreadRunningTheLoop) {
    std::atomic<bool> onMain{false};
    std::atomic<bool> backgroundWasMain{true};
    std::thread::id mainRan;
    auto background = Queue::serial("bg");
    background->async([&] {
        backgroundWasMain = isMainThread();
        // A sync from another thread waits for the main thread to run the block.
        Queue::main()->sync([&] {
            onMain = isMainThread();
            mainRan = std::this_thread::get_id();
        });
        Queue::main()->async([] { RunLoop::main().stop(); });
    });
    RunLoop::main().runUntil(now() + std::chrono::duration_cast<Duration>(kBound));
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(backgroundWasMain);
    EXPECT_EQ(mainRan, std::this_thread::get_id());
}

}  // namespace
}  // namespace dispatch
