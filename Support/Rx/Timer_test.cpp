/*
 * Checks at which moments the timers emit, using a clock that moves only when a test advances it.
 * record() logs each event with the seconds since the fixture was made, so one comparison covers
 * values, order and times. Most tests run on a serial queue; the last one uses a scheduler that
 * runs due work at once.
 */
#include "Support/Rx/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace rx {
namespace {

class Timers : public ::testing::Test {
protected:
    Disposable record(const Observable<std::int64_t>& source) {
        return source.subscribe(
            [this](std::int64_t value) { log.push_back(std::to_string(value) + "@" + now()); }, {},
            [this] { log.push_back("completed@" + now()); });
    }
    std::string now() const { return std::to_string(dispatch::toSeconds(dispatch::now() - start)); }
    // Formats through std::to_string just as now() does, so both give the same text: at(2) is
    // "2.000000".
    static std::string at(double seconds) { return std::to_string(seconds); }

    // Declared first because members are initialised in order: the deterministic clock must be in
    // place before `start` reads the time and the queue is made.
    dispatch::DeterministicScope scope;
    dispatch::TimePoint start = dispatch::now();
    std::shared_ptr<Scheduler> scheduler =
        SerialDispatchQueueScheduler::make(dispatch::Queue::serial("timers"));
    std::vector<std::string> log;
    // Declared last, so it is destroyed first, while the log that the handlers write to still
    // exists.
    DisposeBag bag;
};

TEST_F(Timers, TimerEmitsOnceAtItsDueTimeThenCompletes) {
    record(timer(dispatch::seconds(2), scheduler));
    dispatch::advance(dispatch::seconds(1.5));
    EXPECT_TRUE(log.empty());
    dispatch::advance(dispatch::seconds(10));
    EXPECT_EQ(log, (std::vector<std::string>{"0@" + at(2), "completed@" + at(2)}));
}

TEST_F(Timers, PeriodicTimerStartsAtItsDueTime) {
    record(timer(dispatch::seconds(0), dispatch::seconds(5), scheduler)).disposed(bag);
    // Runs the tick that is due at 0 without moving the clock, so it is stamped 0.
    dispatch::runUntilIdle();
    dispatch::advance(dispatch::seconds(10));
    EXPECT_EQ(log, (std::vector<std::string>{"0@" + at(0), "1@" + at(5), "2@" + at(10)}));
}

TEST_F(Timers, IntervalTicksEveryPeriodUntilDisposed) {
    Disposable subscription = record(interval(dispatch::seconds(1), scheduler));
    dispatch::advance(dispatch::seconds(2));
    subscription.dispose();
    dispatch::advance(dispatch::seconds(5));
    EXPECT_EQ(log, (std::vector<std::string>{"0@" + at(1), "1@" + at(2)}));
}

TEST_F(Timers, EachSubscriptionHasItsOwnCount) {
    auto ticks = interval(dispatch::seconds(1), scheduler);
    record(ticks).disposed(bag);
    dispatch::advance(dispatch::seconds(1));
    record(ticks).disposed(bag);
    dispatch::advance(dispatch::seconds(1));
    // The second subscription starts at 1 s, so its own 0 comes at 2 s, next to the first one's 1.
    EXPECT_EQ(log, (std::vector<std::string>{"0@" + at(1), "1@" + at(2), "0@" + at(2)}));
}

// Runs work that is already due before scheduleAt returns, as a queue's worker may with real
// threads; later work waits until the test runs it.
class EagerScheduler final : public Scheduler {
public:
    Disposable schedule(Action action) override { return scheduleAt(now(), std::move(action)); }
    Disposable scheduleAt(dispatch::TimePoint deadline, Action action) override {
        auto scheduled = detail::ScheduledAction::make(std::move(action));
        if (deadline <= now()) {
            // The action runs before the caller holds the Disposable returned below.
            scheduled->run();
        } else {
            waiting.push_back(scheduled);
        }
        return Disposable(scheduled);
    }
    // Runs the oldest waiting work; false when none is left.
    bool runNext() {
        if (waiting.empty()) {
            return false;
        }
        auto next = waiting.front();
        waiting.erase(waiting.begin());
        next->run();
        return true;
    }

    std::vector<std::shared_ptr<detail::ScheduledAction>> waiting;
};

// The first tick runs inside the subscribe call and must still leave a next tick waiting.
TEST_F(Timers, APollDueAtOnceKeepsTickingWhenItsFirstTickRunsBeforeTheSchedulingReturns) {
    auto eager = std::make_shared<EagerScheduler>();
    record(timer(dispatch::Duration::zero(), dispatch::seconds(1), eager)).disposed(bag);
    ASSERT_EQ(log.size(), 1u) << "the first tick ran at once";
    for (int tick = 1; tick <= 3; ++tick) {
        // runNext() ignores deadlines, so the clock is moved by hand to give the ticks their
        // stamps 1, 2 and 3.
        dispatch::advance(dispatch::seconds(1));
        ASSERT_TRUE(eager->runNext()) << "tick " << tick;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"0@" + at(0), "1@" + at(1), "2@" + at(2), "3@" + at(3)}));
}

}  // namespace
}  // namespace rx
