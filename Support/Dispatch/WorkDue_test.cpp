#include "Support/Dispatch/WorkDue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Dispatch/ThreadTestSupport.h"

namespace dispatch {
namespace {

// Blocks of any queue due now count, and stop counting once run; a timer counts only from its
// deadline on.
TEST(WorkDueTest, BlocksDueNowCountAndTimersOnlyFromTheirDeadline) {
    DeterministicScope scope;
    EXPECT_FALSE(otherWorkDue());
    Queue::main()->asyncAfter(seconds(1), [] {});
    EXPECT_FALSE(otherWorkDue()) << "a timer due later";
    for (const auto& queue : {Queue::main(), Queue::serial("work-due"), Queue::global(QoS::background)}) {
        SCOPED_TRACE(queue->label());
        queue->async([] {});
        EXPECT_TRUE(otherWorkDue());
        runUntilIdle();
        EXPECT_FALSE(otherWorkDue());
    }
    // What a block sends on counts while it runs: the asking block itself does not.
    std::optional<bool> seenInside;
    std::optional<bool> seenAfterSending;
    Queue::main()->async([&] {
        seenInside = otherWorkDue();
        Queue::global(QoS::background)->async([] {});
        seenAfterSending = otherWorkDue();
    });
    runUntilIdle();
    EXPECT_EQ(seenInside, false);
    EXPECT_EQ(seenAfterSending, true);
    EXPECT_TRUE(runNextTimed());  // the timer, at its deadline
    EXPECT_FALSE(otherWorkDue());
}

// With real threads: a worker running a block is work due for a block of the main queue until it
// ends, and so is what it sends to the main queue until that has run.
TEST(WorkDueThreads, AWorkerRunningAndWhatItSendsOnAreDue) {
    testing::Latch running(1);
    testing::Latch release(1);
    std::atomic<bool> sentOnRan{false};
    Queue::serial("work-due-long")->async([&] {
        running.countDown();
        release.wait();
        Queue::main()->async([&] { sentOnRan = true; });
    });
    ASSERT_TRUE(running.wait());
    std::optional<bool> whileRunning;
    Queue::main()->async([&] {
        whileRunning = otherWorkDue();
        RunLoop::main().stop();
    });
    RunLoop::main().runUntil(now() + seconds(double(testing::kBound.count())));
    EXPECT_EQ(whileRunning, true);
    release.countDown();
    // Looks from the main queue until nothing else is due: by then the block sent on has run.
    std::optional<bool> doneWhenQuiet;
    std::function<void()> look = [&] {
        if (otherWorkDue()) {
            Queue::main()->async(look);
            return;
        }
        doneWhenQuiet = sentOnRan.load();
        RunLoop::main().stop();
    };
    Queue::main()->async(look);
    RunLoop::main().runUntil(now() + seconds(double(testing::kBound.count())));
    EXPECT_EQ(doneWhenQuiet, true);
}

}  // namespace
}  // namespace dispatch
