#include "Support/Dispatch/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/ThreadTestSupport.h"

// The main run loop in real mode, run by the test thread. A watchdog ends a run that a fault would
// make endless, so that the test fails instead of hanging.
namespace dispatch {
namespace {

using testing::Watchdog;

// Runs what the main run loop still holds, so that no work outlives the test.
void drainMainRunLoop() {
    RunLoop::main().runUntil(now());
}

// A stop that comes before the run (from another thread that got there first) is not lost: the
// next run ends at once, and only that one.
TEST(RunLoopThreads, StopBeforeRunEndsTheNextRun) {
    std::thread([] { RunLoop::main().stop(); }).join();
    auto ran = std::make_shared<std::atomic<int>>(0);
    Queue::main()->async([ran] { ++*ran; });
    {
        Watchdog watchdog([] { RunLoop::main().stop(); });
        RunLoop::main().run();
        EXPECT_FALSE(watchdog.fired()) << "the stop before the run was lost";
    }
    EXPECT_EQ(ran->load(), 0) << "a stopped loop runs nothing more";
    drainMainRunLoop();
    EXPECT_EQ(ran->load(), 1) << "the stop ended one run only";
}

// Main-queue work that keeps coming (each block posts the next) does not hold `runUntil` past its
// deadline: the deadline is checked between blocks, and what is left waits for the next run.
TEST(RunLoopThreads, RunUntilReturnsAtItsDeadlineUnderASteadyStreamOfWork) {
    struct Stream : std::enable_shared_from_this<Stream> {
        TimePoint giveUpAt;
        std::atomic<bool> gaveUp{false};
        std::atomic<bool> ended{false};
        std::atomic<int> blocks{0};
        void next() {
            ++blocks;
            if (ended) {
                return;
            }
            if (now() > giveUpAt) {
                gaveUp = true;
                return;
            }
            Queue::main()->async([self = shared_from_this()] { self->next(); });
        }
    };
    auto stream = std::make_shared<Stream>();
    const TimePoint deadline = now() + std::chrono::milliseconds(20);
    stream->giveUpAt = deadline + testing::kBound;
    Queue::main()->async([stream] { stream->next(); });
    RunLoop::main().runUntil(deadline);
    EXPECT_GE(now(), deadline);
    EXPECT_FALSE(stream->gaveUp) << "runUntil ran until the stream ended";
    EXPECT_GT(stream->blocks.load(), 0);
    stream->ended = true;
    drainMainRunLoop();
}

// What was already waiting when `runUntil` began runs even if the deadline has passed, so that
// `runUntil(now())` hands the loop's backlog to the main thread.
TEST(RunLoopThreads, RunUntilRunsTheBacklogItFoundEvenPastItsDeadline) {
    auto ran = std::make_shared<std::atomic<int>>(0);
    for (int i = 0; i < 3; ++i) {
        Queue::main()->async([ran] {
            ++*ran;
            // Arrives after the run began and after its deadline: left for the next run.
            Queue::main()->async([ran] { *ran += 10; });
        });
    }
    RunLoop::main().runUntil(now() - std::chrono::seconds(1));
    EXPECT_EQ(ran->load(), 3);
    drainMainRunLoop();
    EXPECT_EQ(ran->load(), 33);
}

}  // namespace
}  // namespace dispatch
