#include "Support/Dispatch/TimerSource.h"

#include <gtest/gtest.h>

#include <atomic>

#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/ThreadTestSupport.h"

namespace dispatch {
namespace {

using testing::Latch;

// A handler that takes longer than the interval: the next fire falls due while it still runs. On a
// concurrent queue a second call would start beside the first (and, for an image refresh, could hand
// out an older image after a newer one); the timer plans its next fire only once the handler is done.
TEST(TimerSourceThreads, RepeatingHandlerNeverOverlapsItselfOnAConcurrentQueue) {
    auto queue = Queue::concurrent("refresh");
    auto timer = TimerSource::make(queue);
    constexpr Duration interval = std::chrono::microseconds(200);
    constexpr int kFires = 40;
    std::atomic<int> inside{0};
    std::atomic<int> fires{0};
    std::atomic<bool> overlapped{false};
    Latch done(1);
    timer->schedule(now(), interval);
    timer->setEventHandler([&] {
        if (inside.fetch_add(1) != 0) {
            overlapped = true;
        }
        // Busy for three intervals (work that takes time, not a wait for anything).
        const TimePoint until = now() + 3 * interval;
        while (now() < until) {
        }
        inside.fetch_sub(1);
        if (fires.fetch_add(1) + 1 == kFires) {
            done.countDown();
        }
    });
    timer->resume();
    ASSERT_TRUE(done.wait());
    timer->cancel();
    // A handler call already under way finishes before the barrier runs.
    queue->sync([] {}, /*barrier=*/true);
    EXPECT_FALSE(overlapped);
    EXPECT_GE(fires.load(), kFires);
}

// Rescheduling from inside the handler replaces the plan: one fire at the new start, no extra fire
// of the old plan beside it.
TEST(TimerSourceDeterministic, RescheduleFromTheHandlerReplacesThePlan) {
    DeterministicScope scope;
    auto timer = TimerSource::make(Queue::concurrent("refresh"));
    const TimePoint start = now();
    std::vector<double> firedAt;
    timer->schedule(start + seconds(1), seconds(1));
    timer->setEventHandler([&] {
        firedAt.push_back(toSeconds(now() - start));
        if (firedAt.size() == 2) {
            timer->schedule(now() + seconds(5), seconds(10));
        }
    });
    timer->resume();
    advance(seconds(20));
    EXPECT_EQ(firedAt, (std::vector<double>{1.0, 2.0, 7.0, 17.0}));
}

}  // namespace
}  // namespace dispatch
