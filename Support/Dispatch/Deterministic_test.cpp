/*
 * Checks the order and the virtual times at which queues, timers, run-loop sources and the main
 * run loop run their blocks when one thread drives them. Tests submit blocks that append to a log
 * or bump a counter, then move things on with runUntilIdle(), advance() or the run loop and
 * compare what ran. Expected times are exact, since the clock moves only when the test makes it.
 * Tests on the fixture live inside one scope; those about leaving and re-entering a scope make
 * their own.
 */
#include "Support/Dispatch/Deterministic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Dispatch/TimerSource.h"

namespace dispatch {
namespace {

class DeterministicDispatch : public ::testing::Test {
protected:
    // Built before `log` and destroyed after it, so virtual time is on for the whole test body.
    // Blocks still waiting at the end are dropped unrun and do not touch the dead log.
    DeterministicScope scope;
    std::vector<std::string> log;
    // The block keeps its own copy of `entry` but only a pointer to the fixture.
    std::function<void()> record(std::string entry) {
        return [this, entry] { log.push_back(entry); };
    }
};

TEST_F(DeterministicDispatch, NothingRunsUntilTheTestAsks) {
    auto queue = Queue::serial("q");
    queue->async(record("a"));
    Queue::main()->async(record("main"));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(runUntilIdle(), 2u);
    // Both blocks are due at the same moment, so submission order decides, even across two queues.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "main"}));
}

TEST_F(DeterministicDispatch, DelayedBlocksRunByDeadlineThenSubmission) {
    auto a = Queue::serial("a");
    auto b = Queue::concurrent("b");
    // Submitted first but due last: the deadline outranks submission order.
    a->asyncAfter(seconds(2.0), record("a@2"));
    b->asyncAfter(seconds(1.0), record("b@1"));
    a->asyncAfter(seconds(1.0), record("a@1"));
    Queue::main()->asyncAfter(seconds(0.5), record("main@0.5"));
    b->async(record("b@0"));

    advance(seconds(0.4));
    EXPECT_EQ(log, (std::vector<std::string>{"b@0"}));
    // 0.4 + 0.6 reaches 1.0, and a block due exactly then runs too. Of the two due at 1.0, b's was
    // submitted before a's.
    advance(seconds(0.6));
    EXPECT_EQ(log, (std::vector<std::string>{"b@0", "main@0.5", "b@1", "a@1"}));
    EXPECT_EQ(pendingTimedCount(), 1u);
    advance(seconds(1.0));
    EXPECT_EQ(log.back(), "a@2");
}

TEST_F(DeterministicDispatch, TimeMovesToEachDeadlineAsItRuns) {
    auto queue = Queue::serial("q");
    const TimePoint start = now();
    std::vector<double> seenAt;
    // The clock stands at 0.5 while this block runs, not at the 1.0 that advance() is heading for,
    // so the inner delay ends at 0.5 + 0.25 = 0.75.
    queue->asyncAfter(seconds(0.5), [&] {
        seenAt.push_back(toSeconds(now() - start));
        // Work submitted by due work runs in the same advance when it is due too.
        queue->asyncAfter(seconds(0.25), [&] { seenAt.push_back(toSeconds(now() - start)); });
    });
    advance(seconds(1.0));
    EXPECT_EQ(seenAt, (std::vector<double>{0.5, 0.75}));
    // Nothing is left to run after 0.75, yet the clock still goes on to the full second.
    EXPECT_DOUBLE_EQ(toSeconds(now() - start), 1.0);
}

TEST_F(DeterministicDispatch, WallClockFollowsVirtualTime) {
    const double before = wallClockSeconds();
    advance(seconds(2.5));
    EXPECT_DOUBLE_EQ(wallClockSeconds() - before, 2.5);
}

TEST_F(DeterministicDispatch, SyncRunsTheQueuesEarlierWorkFirstThenInline) {
    auto queue = Queue::serial("q");
    auto other = Queue::serial("other");
    queue->async(record("earlier"));
    other->async(record("other"));
    const int value = queue->sync([&] {
        log.push_back("sync");
        return 42;
    });
    EXPECT_EQ(value, 42);
    // `other` was submitted before the sync too, but on another queue, so it waits for
    // runUntilIdle().
    EXPECT_EQ(log, (std::vector<std::string>{"earlier", "sync"}));
    runUntilIdle();
    EXPECT_EQ(log.back(), "other");
}

// A block that an earlier block submits comes after the `sync`, as it does with real threads: the
// earlier block ran (and submitted) only once the queue reached it, after the `sync` was waiting.
TEST_F(DeterministicDispatch, SyncRunsOnlyTheBlocksSubmittedBeforeIt) {
    struct Case {
        const char* name;
        QueueRef queue;
        bool barrier;
    };
    // The concurrent case needs the barrier: with real threads a plain sync on such a queue may
    // start beside A instead of waiting for it to end.
    for (const auto& c : {Case{"serial", Queue::serial("q"), false},
                          Case{"concurrent barrier", Queue::concurrent("c"), true}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        c.queue->async([&] {
            log.push_back("A");
            c.queue->async(record("B"));
            // A zero delay makes this due at once, but it is submitted after B and so runs after
            // it.
            c.queue->asyncAfter(seconds(0), record("B2"));
        });
        c.queue->sync(record("S"), c.barrier);
        EXPECT_EQ(log, (std::vector<std::string>{"A", "S"}));
        runUntilIdle();
        EXPECT_EQ(log, (std::vector<std::string>{"A", "S", "B", "B2"}));
    }
}

// A `sync` among many waiting blocks runs its own queue's due ones in their order (deadline, then
// submission), whether the others ran before it in the agenda's order or are still waiting, and
// leaves the rest, later ones included, to the agenda.
TEST_F(DeterministicDispatch, SyncAmongManyWaitingBlocksRunsItsQueuesDueOnesInOrder) {
    auto queue = Queue::serial("q");
    auto other = Queue::serial("other");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        log.clear();
        for (int i = 0; i < 200; ++i) {
            other->async(record("other"));
        }
        // Submitted ahead of the queue's other blocks but not yet due, so the sync must pass over
        // it and leave it waiting.
        queue->asyncAfter(seconds(0.5), record("later"));
        queue->async(record("first"));
        other->async(record("other"));
        queue->asyncAfter(seconds(0), record("second"));
        if (round == 1) {
            // Run by the agenda's order: the queue's keys of blocks already run must not count.
            runUntilIdle();
            log.clear();
            queue->async(record("first"));
            queue->async(record("second"));
        }
        queue->sync(record("S"));
        EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "S"}));
        // In rounds 0 and 2 this first runs the 201 `other` blocks that the sync left waiting,
        // then the one due at 0.5. Each round therefore ends with nothing pending for the next.
        advance(seconds(0.5));
        EXPECT_EQ(log.back(), "later");
        EXPECT_EQ(std::count(log.begin(), log.end(), "later"), 1);
    }
}

// The main thread cannot wait for its own queue: with real threads its `sync` onto the main queue
// runs in place, before the main-queue blocks still waiting; virtual time keeps that order.
TEST_F(DeterministicDispatch, MainQueueSyncFromTheMainThreadRunsBeforeTheWaitingBlocks) {
    Queue::main()->async(record("waiting"));
    Queue::main()->sync(record("sync"));
    EXPECT_EQ(log, (std::vector<std::string>{"sync"}));
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"sync", "waiting"}));
}

// One thread runs it all, so the answer comes from the current queue: none or the main queue means
// main. The concurrent sync runs inline and fills the second place with false, ahead of the async
// blocks submitted earlier. runUntilIdle() then adds true from the main block, false from the
// serial one and true from the main-queue sync nested in it.
TEST_F(DeterministicDispatch, MainThreadMeansTestBodyOrMainQueue) {
    std::vector<bool> seen;
    seen.push_back(isMainThread());
    Queue::main()->async([&] { seen.push_back(isMainThread()); });
    Queue::serial("bg")->async([&] {
        seen.push_back(isMainThread());
        Queue::main()->sync([&] { seen.push_back(isMainThread()); });
    });
    Queue::concurrent("c")->sync([&] { seen.push_back(isMainThread()); });
    runUntilIdle();
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true}));
}

TEST_F(DeterministicDispatch, CurrentQueueIsKnownInsideItsBlocks) {
    auto queue = Queue::serial("com.velmar.test");
    std::string label;
    bool current = false;
    queue->async([&] {
        label = currentQueueLabel();
        current = queue->isCurrent();
    });
    runUntilIdle();
    EXPECT_EQ(label, "com.velmar.test");
    EXPECT_TRUE(current);
    // Outside a block no queue is current, so the same question now gets the opposite answer.
    EXPECT_FALSE(queue->isCurrent());
}

TEST_F(DeterministicDispatch, RepeatingTimerFiresAtStartThenEveryIntervalUntilCancelled) {
    auto timer = TimerSource::make(Queue::serial("timer"));
    int fires = 0;
    timer->schedule(now(), seconds(5));
    timer->setEventHandler([&] { ++fires; });
    timer->resume();
    runUntilIdle();
    EXPECT_EQ(fires, 1);
    // Fires fall at 0, 5, 10 and 15. Stopping at 14.9 adds the two at 5 and 10 to the first one.
    advance(seconds(14.9));
    EXPECT_EQ(fires, 3);
    timer->cancel();
    advance(seconds(20));
    EXPECT_EQ(fires, 3);
}

TEST_F(DeterministicDispatch, ReleasedTimerStopsFiring) {
    int fires = 0;
    {
        auto timer = TimerSource::make(Queue::main());
        timer->schedule(now() + seconds(1), seconds(1));
        timer->setEventHandler([&] { ++fires; });
        timer->resume();
        advance(seconds(1));
    }
    // The handle went out of scope after the fire at 1 second; a timer still alive would fire ten
    // more times here, from second 2 to second 11.
    advance(seconds(10));
    EXPECT_EQ(fires, 1);
}

TEST_F(DeterministicDispatch, RescheduledTimerForgetsItsEarlierPlan) {
    auto timer = TimerSource::make(Queue::main());
    std::vector<double> firedAt;
    const TimePoint start = now();
    timer->schedule(start + seconds(1), Duration::zero());
    timer->setEventHandler([&] { firedAt.push_back(toSeconds(now() - start)); });
    timer->resume();
    // The timer is already running with a fire planned for second 1, which this call must replace
    // rather than add to. The zero interval makes it fire once.
    timer->schedule(start + seconds(3), Duration::zero());
    advance(seconds(5));
    EXPECT_EQ(firedAt, (std::vector<double>{3.0}));
}

TEST_F(DeterministicDispatch, DetachedSourceIsNeverCalledEvenForEventsAlreadySignalled) {
    int delivered = 0;
    auto source = RunLoopSource::make();
    source->signal([&] { ++delivered; });  // not attached yet: dropped
    RunLoop::main().addSource(source);
    source->signal([&] { ++delivered; });
    source->signal([&] { ++delivered; });
    runUntilIdle();
    EXPECT_EQ(delivered, 2);

    source->signal([&] { ++delivered; });
    // The event signalled just above has not been delivered yet, so removal has to hold back
    // waiting events as well as later ones.
    RunLoop::main().removeSource(source);
    runUntilIdle();
    EXPECT_EQ(delivered, 2);
}

TEST_F(DeterministicDispatch, SourceHandlerSeesEachEventOnTheMainThread) {
    std::vector<bool> onMain;
    // The source hands the event to this handler instead of running it, so the event runs only
    // because the handler calls it.
    auto source = RunLoopSource::make([&](const std::function<void()>& event) {
        onMain.push_back(isMainThread());
        event();
    });
    RunLoop::main().addSource(source);
    int ran = 0;
    // Signalled from a serial queue's block, where isMainThread() is false; the handler seeing
    // true shows that delivery moved to the main loop.
    Queue::serial("bg")->async([&] { source->signal([&] { ++ran; }); });
    runUntilIdle();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(onMain, (std::vector<bool>{true}));
}

TEST_F(DeterministicDispatch, RunLoopRunsVirtualTimeUntilStopped) {
    int ticks = 0;
    auto timer = TimerSource::make(Queue::main());
    timer->schedule(now(), seconds(1));
    timer->setEventHandler([&] {
        if (++ticks == 4) {
            RunLoop::main().stop();
        }
    });
    timer->resume();
    const TimePoint start = now();
    // No advance() is needed: run() itself moves the clock from one deadline to the next. Ticks
    // come at 0, 1, 2 and 3, and the fourth stops the loop with 3 seconds gone.
    RunLoop::main().run();
    EXPECT_EQ(ticks, 4);
    EXPECT_DOUBLE_EQ(toSeconds(now() - start), 3.0);
}

TEST_F(DeterministicDispatch, StopBeforeRunEndsTheNextRunOnly) {
    RunLoop::main().stop();
    Queue::main()->async(record("a"));
    RunLoop::main().run();
    EXPECT_TRUE(log.empty());
    // The first run used up the early stop without running anything. This one runs the block and,
    // in virtual time, returns once nothing is pending.
    RunLoop::main().run();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(DeterministicDispatch, RunUntilEndsAtStopOrAtItsDeadline) {
    int ticks = 0;
    auto timer = TimerSource::make(Queue::main());
    timer->schedule(now(), seconds(1));
    timer->setEventHandler([&] {
        if (++ticks == 3) {
            RunLoop::main().stop();
        }
    });
    timer->resume();
    const TimePoint start = now();
    // The third tick, at 2 seconds, stops the loop, and the clock stays there instead of jumping
    // to the 10-second deadline.
    RunLoop::main().runUntil(start + seconds(10));
    EXPECT_EQ(ticks, 3);
    EXPECT_DOUBLE_EQ(toSeconds(now() - start), 2.0);
    // Ticks at 3 and 4 bring the count to 5. The next is due at 5, past the deadline, so the clock
    // ends at 4.5, between two ticks.
    RunLoop::main().runUntil(start + seconds(4.5));
    EXPECT_EQ(ticks, 5);
    EXPECT_DOUBLE_EQ(toSeconds(now() - start), 4.5);
}

TEST(DeterministicScopeLifetime, AStopLeftOverDoesNotReachTheNextScope) {
    {
        DeterministicScope first;
        RunLoop::main().stop();
    }
    DeterministicScope second;
    int ran = 0;
    Queue::main()->async([&] { ++ran; });
    // If the first scope's stop had survived, this run would end at once and leave `ran` at 0.
    RunLoop::main().run();
    EXPECT_EQ(ran, 1);
}

TEST(DeterministicScopeLifetime, LeavingTheScopeDropsPendingWork) {
    int ran = 0;
    // Made outside both scopes, so the queue outlives the first one and its blocks are lost
    // through the scope ending, not through the queue going away.
    auto queue = Queue::serial("q");
    {
        DeterministicScope first;
        queue->asyncAfter(seconds(1), [&] { ++ran; });
        queue->async([&] { ++ran; });
    }
    DeterministicScope second;
    // Long enough to reach the 1-second delay had that block been kept; the block due at once
    // would have run here as well.
    advance(seconds(5));
    EXPECT_EQ(ran, 0);
    EXPECT_FALSE(runNextTimed());
}

}  // namespace
}  // namespace dispatch
