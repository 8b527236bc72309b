/*
 * Runs the queue-backed schedulers on virtual time. The fixture's scope puts the dispatch layer in
 * deterministic mode, after which queued work waits until runUntilIdle or advance drives it, so a
 * test can look at what has not run yet and compare times exactly.
 */
#include "Support/Rx/SerialDispatchQueueScheduler.h"

#include <gtest/gtest.h>

#include <vector>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"

namespace rx {
namespace {

class DispatchSchedulers : public ::testing::Test {
protected:
    double elapsed() const { return dispatch::toSeconds(dispatch::now() - start); }

    // Declared before start, because members initialise in declaration order and start must be
    // read from the virtual clock.
    dispatch::DeterministicScope scope;
    dispatch::TimePoint start = dispatch::now();
};

TEST_F(DispatchSchedulers, SerialRunsInOrderOnItsQueueAndNeverInline) {
    auto scheduler = SerialDispatchQueueScheduler::make("work", dispatch::QoS::background);
    EXPECT_EQ(scheduler->queue()->qos(), dispatch::QoS::background);
    std::vector<int> order;
    bool onQueue = true;
    for (int i = 0; i < 3; ++i) {
        // i is captured by value because the actions run after the loop has ended.
        scheduler->schedule([&, i] {
            onQueue = onQueue && scheduler->queue()->isCurrent();
            order.push_back(i);
        });
    }
    EXPECT_TRUE(order.empty());
    dispatch::runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(onQueue);
}

TEST_F(DispatchSchedulers, SerialMadeFromAConcurrentQueueIsStillSerial) {
    auto concurrent = dispatch::Queue::concurrent("shared", dispatch::QoS::userInitiated);
    auto scheduler = SerialDispatchQueueScheduler::make(concurrent);
    EXPECT_EQ(scheduler->queue()->kind(), dispatch::Queue::Kind::serial);
    EXPECT_EQ(scheduler->queue()->label(), "shared");
    EXPECT_EQ(scheduler->queue()->qos(), dispatch::QoS::userInitiated);

    auto serial = dispatch::Queue::serial("mine");
    EXPECT_EQ(SerialDispatchQueueScheduler::make(serial)->queue(), serial);
}

TEST_F(DispatchSchedulers, ConcurrentRunsOnItsQueue) {
    auto scheduler = ConcurrentDispatchQueueScheduler::make(dispatch::QoS::utility);
    // Starts false so that an action that is not run at all fails the test too.
    bool onQueue = false;
    scheduler->schedule([&] { onQueue = scheduler->queue()->isCurrent(); });
    dispatch::runUntilIdle();
    EXPECT_TRUE(onQueue);
}

TEST_F(DispatchSchedulers, PeriodicWorkKeepsItsGridUntilDisposed) {
    auto scheduler = SerialDispatchQueueScheduler::make("timer");
    std::vector<double> ticks;
    Disposable periodic = scheduler->schedulePeriodic(dispatch::seconds(0.5), dispatch::seconds(1),
                                                      [&] { ticks.push_back(elapsed()); });
    // Ticks fall due at 0.5, 1.5 and 2.5; the next grid point, 3.5, lies beyond the 3 seconds
    // advanced.
    dispatch::advance(dispatch::seconds(3));
    EXPECT_EQ(ticks, (std::vector<double>{0.5, 1.5, 2.5}));
    periodic.dispose();
    // Moves the clock to 6, past 3.5, 4.5 and 5.5, so a run that survived dispose would add ticks.
    dispatch::advance(dispatch::seconds(3));
    EXPECT_EQ(ticks.size(), 3u);
}

TEST_F(DispatchSchedulers, DelayedWorkRunsAtItsDeadline) {
    auto scheduler = ConcurrentDispatchQueueScheduler::make();
    double ranAt = -1;
    scheduler->scheduleAfter(dispatch::seconds(1.25), [&] { ranAt = elapsed(); });
    dispatch::advance(dispatch::seconds(1));
    EXPECT_EQ(ranAt, -1);
    // Moves on to 2, yet the action reads 1.25: the clock stands at the deadline while it runs.
    dispatch::advance(dispatch::seconds(1));
    EXPECT_EQ(ranAt, 1.25);
}

}  // namespace
}  // namespace rx
