#include "Support/Dispatch/IdleWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Dispatch/ThreadTestSupport.h"
#include "Support/Dispatch/TimerSource.h"

namespace dispatch {
namespace {

constexpr double kQuietSeconds = 2.0;

// A watch that records the virtual times it was told of, started inside the deterministic scope and
// released before it.
class IdleWatchTest : public ::testing::Test {
protected:
    IdleWatchTest() : start_(now()) {}
    ~IdleWatchTest() override { watch.reset(); }

    void startWatch() {
        watch = IdleWatch::start(seconds(kQuietSeconds), [this] { idleAt.push_back(elapsed()); });
    }
    double elapsed() const { return toSeconds(now() - start_); }
    // One block every `gap` seconds for `duration` seconds, on `queue`.
    void burst(const QueueRef& queue, double gap, double duration) {
        for (double at = 0; at < duration; at += gap) {
            queue->async([] {});
            advance(seconds(gap));
        }
    }

    DeterministicScope scope;
    TimePoint start_;
    std::unique_ptr<IdleWatch> watch;
    std::vector<double> idleAt;
};

TEST_F(IdleWatchTest, TellsOnceAfterTheQuietSpellThatFollowsABurst) {
    startWatch();
    burst(Queue::serial("worker"), 0.5, 10.0);
    // Ten seconds of work with gaps shorter than the quiet spell: never idle during it.
    EXPECT_TRUE(idleAt.empty());
    advance(seconds(kQuietSeconds * 1.5));
    ASSERT_EQ(idleAt.size(), 1u);
    EXPECT_GE(idleAt[0], 10.0 + kQuietSeconds - 0.5);
    // Quiet for a long time after: nothing more, and nothing left pending that would wake it.
    advance(seconds(600));
    EXPECT_EQ(idleAt.size(), 1u);
    EXPECT_EQ(pendingTimedCount(), 0u);
}

TEST_F(IdleWatchTest, SaysNothingWhileNothingHasRun) {
    startWatch();
    advance(seconds(600));
    EXPECT_TRUE(idleAt.empty());
    EXPECT_EQ(pendingTimedCount(), 0u);
}

TEST_F(IdleWatchTest, EachBurstIsFollowedByItsOwnIdle) {
    startWatch();
    auto queue = Queue::concurrent("pool");
    for (int round = 0; round < 3; ++round) {
        burst(queue, 0.1, 1.0);
        advance(seconds(kQuietSeconds * 3));
        EXPECT_EQ(idleAt.size(), static_cast<std::size_t>(round + 1)) << "after burst " << round;
    }
}

TEST_F(IdleWatchTest, WorkOfEveryKindCountsAsActivity) {
    struct Case {
        std::string name;
        std::function<std::shared_ptr<void>()> keepBusy;  // work every half second for ten seconds
    };
    const std::vector<Case> cases = {
        {"main queue",
         [] {
             for (int tick = 1; tick <= 20; ++tick) {
                 Queue::main()->asyncAfter(seconds(0.5 * tick), [] {});
             }
             return std::shared_ptr<void>();
         }},
        {"serial queue delayed",
         [] {
             auto queue = Queue::serial("delayed");
             for (int tick = 1; tick <= 20; ++tick) {
                 queue->asyncAfter(seconds(0.5 * tick), [] {});
             }
             return std::shared_ptr<void>();
         }},
        {"timer",
         [] {
             auto timer = TimerSource::make(Queue::serial("timer"));
             timer->schedule(now() + seconds(0.5), seconds(0.5));
             auto ticks = std::make_shared<int>(0);
             std::weak_ptr<TimerSource> weak = timer;
             timer->setEventHandler([ticks, weak] {
                 if (++*ticks == 20) {
                     if (auto self = weak.lock()) {
                         self->cancel();
                     }
                 }
             });
             timer->resume();
             return std::shared_ptr<void>(timer);
         }},
    };
    for (const auto& each : cases) {
        idleAt.clear();
        startWatch();
        const double began = elapsed();
        Queue::main()->async([] {});  // what sets the watch looking
        auto keep = each.keepBusy();
        advance(seconds(9.9));
        EXPECT_TRUE(idleAt.empty()) << each.name;
        advance(seconds(kQuietSeconds * 3));
        ASSERT_EQ(idleAt.size(), 1u) << each.name;
        EXPECT_GE(idleAt[0] - began, 10.0 + kQuietSeconds - 0.5) << each.name;
        watch.reset();
        keep.reset();
        runUntilIdle();
    }
}

TEST_F(IdleWatchTest, TheMainRunLoopsOwnBlocksCount) {
    startWatch();
    for (int tick = 1; tick <= 10; ++tick) {
        Queue::main()->asyncAfter(seconds(tick), [tick] {
            if (tick == 10) {
                RunLoop::main().stop();
            }
        });
    }
    RunLoop::main().run();
    EXPECT_TRUE(idleAt.empty());
    advance(seconds(kQuietSeconds * 2));
    EXPECT_EQ(idleAt.size(), 1u);
}

TEST_F(IdleWatchTest, AReleasedWatchSaysNothingMore) {
    startWatch();
    Queue::main()->async([] {});
    runUntilIdle();
    watch.reset();
    advance(seconds(kQuietSeconds * 5));
    EXPECT_TRUE(idleAt.empty());
    // A new watch starts afresh.
    startWatch();
    Queue::main()->async([] {});
    advance(seconds(kQuietSeconds * 2));
    EXPECT_EQ(idleAt.size(), 1u);
}

// With real threads: a block that keeps a worker busy holds the idle back however long it runs;
// once it ends, the main thread hears the idle once.
TEST(IdleWatchThreads, AWorkerStillRunningIsNotQuiet) {
    std::atomic<int> idle{0};
    std::atomic<bool> workerDone{false};
    auto watch = IdleWatch::start(seconds(0.05), [&] {
        ++idle;
        RunLoop::main().stop();
    });
    testing::Latch running(1);
    testing::Latch release(1);
    Queue::serial("long")->async([&] {
        running.countDown();
        release.wait();
        workerDone = true;
    });
    ASSERT_TRUE(running.wait());
    // Ten quiet spells long: the look comes again and again and finds the worker running.
    RunLoop::main().runUntil(now() + seconds(0.5));
    EXPECT_EQ(idle.load(), 0);
    release.countDown();
    RunLoop::main().runUntil(now() + seconds(double(testing::kBound.count())));
    EXPECT_TRUE(workerDone.load());
    EXPECT_EQ(idle.load(), 1);
    watch.reset();
}

}  // namespace
}  // namespace dispatch
