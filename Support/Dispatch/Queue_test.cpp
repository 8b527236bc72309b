#include "Support/Dispatch/Queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "Support/Dispatch/Backend.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Dispatch/ThreadTestSupport.h"

// These tests use real threads. Waits are bounded so that a fault fails the test instead of
// hanging it; nothing here sleeps to make time pass.
namespace dispatch {
namespace {

using testing::eventually;
using testing::kBound;
using testing::Latch;
using testing::processThreadCount;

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

// A queue with blocks waiting keeps the worker that runs it for a turn of blocks, in order, instead
// of passing every block through the pool's lock and a thread hand-over.
TEST(QueueThreads, ABurstOfExclusiveBlocksRunsInTurnsNotBlockByBlockThroughThePool) {
    for (const QueueRef& queue : {Queue::serial("burst"), Queue::concurrent("burstOfBarriers")}) {
        SCOPED_TRACE(queue->label());
        constexpr int kBlocks = 640;
        Latch started(1);
        Latch release(1);
        Latch done(kBlocks + 1);
        std::vector<int> order;
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
        queue->async([&] {
            started.countDown();
            release.wait();
            done.countDown();
        });
        ASSERT_TRUE(started.wait());
        const std::uint64_t before = detail::WorkerPool::shared().submittedCount();
        for (int i = 0; i < kBlocks; ++i) {
            queue->async(
                [&, i] {
                    overlapped = overlapped || inside.fetch_add(1) != 0;
                    order.push_back(i);
                    inside.fetch_sub(1);
                    done.countDown();
                },
                /*barrier=*/true);
        }
        release.countDown();
        ASSERT_TRUE(done.wait());
        const std::uint64_t submitted = detail::WorkerPool::shared().submittedCount() - before;
        EXPECT_LE(submitted, 20u) << "blocks handed to the pool one by one";
        EXPECT_FALSE(overlapped);
        queue->sync([&] {
            ASSERT_EQ(order.size(), static_cast<std::size_t>(kBlocks));
            for (int i = 0; i < kBlocks; ++i) {
                EXPECT_EQ(order[i], i);
            }
        });
    }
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
    queue->asyncAfter(start + seconds(0.03), [&] {
        order.push_back(3);
        done.countDown();
    });
    queue->asyncAfter(start + seconds(0.01), [&] {
        order.push_back(1);
        done.countDown();
    });
    queue->asyncAfter(start + seconds(0.02), [&] {
        order.push_back(2);
        done.countDown();
    });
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

// The process's threads that are not workers of the pool. A thread is started and joined first, so
// that helper threads the runtime starts with the first thread of the process (a sanitizer's) are
// counted here already.
std::size_t threadsOutsideThePool() {
    std::thread([] {}).join();
    return processThreadCount() - detail::WorkerPool::shared().threadCount();
}

// A thread outside the pool that waits in `sync` takes no worker from the pool, so its waits must
// not add workers: the pool stays within its bound however many such waits there are.
TEST(QueueThreads, WaitsOfThreadsOutsideThePoolNeverGrowIt) {
    auto& pool = detail::WorkerPool::shared();
    const std::size_t othersBefore = threadsOutsideThePool();
    auto store = Queue::concurrent("store");
    auto serial = Queue::serial("serial");
    std::atomic<int> jobs{0};
    auto background = Queue::global();
    constexpr int kReads = 2000;
    constexpr int kJobsPerRead = 4;
    // Short jobs: a little work each, so that the workers are busy when a read comes.
    auto job = [&] {
        const TimePoint until = now() + std::chrono::microseconds(20);
        while (now() < until) {
        }
        jobs.fetch_add(1);
    };
    auto readLoop = [&] {
        for (int i = 0; i < kReads; ++i) {
            for (int j = 0; j < kJobsPerRead; ++j) {
                background->async(job);
            }
            store->async(job, /*barrier=*/i % 10 == 0);
            (void)store->sync([&] { return jobs.load(); });
            (void)serial->sync([&] { return jobs.load(); });
        }
    };
    constexpr int kOtherThreads = 3;
    std::vector<std::thread> others;
    for (int t = 0; t < kOtherThreads; ++t) {
        others.emplace_back(readLoop);
    }
    readLoop();
    for (auto& other : others) {
        other.join();
    }
    store->sync([] {}, /*barrier=*/true);
    background->sync([] {}, /*barrier=*/true);
    EXPECT_EQ(jobs.load(), (kOtherThreads + 1) * kReads * (kJobsPerRead + 1));
    EXPECT_LE(pool.threadCount(), pool.limit());
    // A thread that was just joined may linger a moment in the kernel's list.
    EXPECT_TRUE(eventually([&] { return processThreadCount() <= othersBefore + pool.limit(); }))
        << processThreadCount() << " threads, " << othersBefore << " outside the pool";
}

// The same, made certain: every worker is busy and work is waiting when a thread outside the pool
// starts to wait. Its wait takes no worker away, so it must not start one for the waiting work.
TEST(QueueThreads, WaitOutsideThePoolBesideBusyWorkersStartsNoWorker) {
    auto& pool = detail::WorkerPool::shared();
    for (bool fromTestThread : {true, false}) {
        SCOPED_TRACE(fromTestThread ? "test thread" : "another thread");
        const std::size_t othersBefore = threadsOutsideThePool();
        const int limit = static_cast<int>(pool.limit());
        auto busy = Queue::concurrent("busy");
        Latch release(1);
        Latch occupied(limit);
        for (int i = 0; i < limit; ++i) {
            busy->async([&] {
                occupied.countDown();
                release.wait();
            });
        }
        ASSERT_TRUE(occupied.wait());
        constexpr int kWaits = 50;
        Latch waitingDone(kWaits);
        auto reads = Queue::serial("reads");
        auto waits = [&] {
            for (int i = 0; i < kWaits; ++i) {
                busy->async([&] {
                    release.wait();
                    waitingDone.countDown();
                });
                reads->sync([] {});
            }
        };
        if (fromTestThread) {
            waits();
        } else {
            std::thread(waits).join();
        }
        EXPECT_LE(pool.threadCount(), pool.limit());
        release.countDown();
        ASSERT_TRUE(waitingDone.wait());
        busy->sync([] {}, /*barrier=*/true);
        EXPECT_TRUE(eventually([&] { return processThreadCount() <= othersBefore + pool.limit(); }))
            << processThreadCount() << " threads, " << othersBefore << " outside the pool";
    }
}

// Workers blocked in `sync` get stand-ins so that other work still runs; once nothing is blocked,
// the extra workers leave again.
TEST(QueueThreads, ExtraWorkersForBlockedOnesExitWhenIdle) {
    auto& pool = detail::WorkerPool::shared();
    const std::size_t othersBefore = threadsOutsideThePool();
    auto held = Queue::serial("held");
    Latch holding(1);
    Latch release(1);
    held->async([&] {
        holding.countDown();
        release.wait();
    });
    ASSERT_TRUE(holding.wait());

    const int blockers = static_cast<int>(pool.limit()) + 3;
    auto jobs = Queue::concurrent("jobs");
    Latch blockersDone(blockers);
    for (int i = 0; i < blockers; ++i) {
        jobs->async([&] {
            held->sync([] {});
            blockersDone.countDown();
        });
    }
    // Only workers started beside the blocked ones can run these while `held` is held.
    Latch shortJobsDone(static_cast<int>(pool.limit()));
    auto other = Queue::concurrent("other");
    for (unsigned i = 0; i < pool.limit(); ++i) {
        other->async([&] { shortJobsDone.countDown(); });
    }
    EXPECT_TRUE(shortJobsDone.wait());
    release.countDown();
    ASSERT_TRUE(blockersDone.wait());
    jobs->sync([] {}, /*barrier=*/true);

    EXPECT_TRUE(eventually([&] { return pool.threadCount() <= pool.limit(); })) << pool.threadCount();
    EXPECT_TRUE(eventually([&] { return processThreadCount() <= othersBefore + pool.limit(); }))
        << processThreadCount() << " threads, " << othersBefore << " outside the pool";
}

// A barrier cannot run alone from inside a block of its own queue (that block is still running):
// it would run beside readers, so it stops the process instead of breaking the queue's promise.
TEST(QueueDeathTest, BarrierSyncFromInsideItsOwnConcurrentQueueStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        bool deterministic;
        bool throughAnotherQueue;
        bool fromAsyncBlock;
    };
    const Case cases[] = {
        {"sync block", false, false, false},
        {"sync block, then another queue", false, true, false},
        {"async block on a worker", false, false, true},
        {"deterministic", true, false, false},
        {"deterministic, async block", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                std::optional<DeterministicScope> scope;
                if (c.deterministic) {
                    scope.emplace();
                }
                auto store = Queue::concurrent("store");
                auto other = Queue::serial("other");
                auto write = [&] {
                    if (c.throughAnotherQueue) {
                        other->sync([&] { store->sync([] {}, /*barrier=*/true); });
                    } else {
                        store->sync([] {}, /*barrier=*/true);
                    }
                };
                if (!c.fromAsyncBlock) {
                    store->sync(write);
                } else if (c.deterministic) {
                    store->async(write);
                    runUntilIdle();
                } else {
                    Latch ran(1);
                    store->async([&] {
                        write();
                        ran.countDown();
                    });
                    ran.wait();
                }
            },
            "barrier sync onto \"store\" from inside one of its own blocks");
    }
}

// What needs no more than the block already has may be entered from inside and runs in place: a
// serial block, or an ordinary block of a concurrent queue.
TEST(QueueThreads, SyncThatTheRunningBlockAlreadyCoversRunsInPlace) {
    auto serial = Queue::serial("serial");
    auto store = Queue::concurrent("store");
    int ran = 0;
    serial->sync([&] { serial->sync([&] { ++ran; }); });
    store->sync([&] { store->sync([&] { ++ran; }); });
    store->sync([&] { store->sync([&] { ++ran; }); }, /*barrier=*/true);
    EXPECT_EQ(ran, 3);
}

}  // namespace
}  // namespace dispatch
