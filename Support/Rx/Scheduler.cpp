#include "Support/Rx/Scheduler.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Support/Rx/SerialDisposable.h"

namespace rx {

namespace detail {

std::shared_ptr<ScheduledAction> ScheduledAction::make(Scheduler::Action action) {
    return std::make_shared<ScheduledAction>(std::move(action));
}

void ScheduledAction::run() {
    Scheduler::Action action;
    {
        std::lock_guard lock(mutex_);
        if (done_) {
            return;
        }
        done_ = true;
        action = std::move(action_);
        action_ = nullptr;
    }
    action();
}

void ScheduledAction::dispose() {
    Scheduler::Action action;
    {
        std::lock_guard lock(mutex_);
        done_ = true;
        action = std::move(action_);
        action_ = nullptr;
    }
    // `action` (and what it captured) goes away here, outside the lock.
}

bool ScheduledAction::isDisposed() const {
    std::lock_guard lock(mutex_);
    return done_;
}

}  // namespace detail

namespace {

// One periodic run: each tick schedules the next at the following grid point.
class PeriodicRun : public std::enable_shared_from_this<PeriodicRun> {
public:
    PeriodicRun(SchedulerRef scheduler, dispatch::Duration period, Scheduler::Action action)
        : scheduler_(std::move(scheduler)), period_(period), action_(std::move(action)) {}

    void arm(dispatch::TimePoint deadline) {
        next_ = deadline;
        const std::uint64_t arming = ++armings_;
        Disposable scheduled = scheduler_->scheduleAt(deadline, [self = shared_from_this()] { self->tick(); });
        // On a queue the tick may run on a worker before scheduleAt has returned here, and arm the
        // next one: this older arming must not replace it, which would cancel the run for good.
        std::lock_guard lock(mutex_);
        if (arming == armings_.load()) {
            current_.set(std::move(scheduled));
        }
    }

    Disposable disposable() const { return current_; }

private:
    void tick() {
        if (current_.isDisposed()) {
            return;
        }
        action_();
        dispatch::TimePoint deadline = next_ + period_;
        const dispatch::TimePoint now = scheduler_->now();
        if (period_.count() > 0 && deadline + period_ <= now) {
            deadline += ((now - deadline) / period_) * period_;
        }
        arm(deadline);
    }

    SchedulerRef scheduler_;
    dispatch::Duration period_;
    Scheduler::Action action_;
    dispatch::TimePoint next_{};
    std::mutex mutex_;  // orders the arming checks with their sets
    std::atomic<std::uint64_t> armings_{0};
    SerialDisposable current_;
};

}  // namespace

Disposable Scheduler::scheduleAfter(dispatch::Duration delay, Action action) {
    return scheduleAt(now() + delay, std::move(action));
}

Disposable Scheduler::schedulePeriodic(dispatch::Duration initialDelay,
                                       dispatch::Duration period,
                                       Action action) {
    auto run = std::make_shared<PeriodicRun>(shared_from_this(), period, std::move(action));
    run->arm(now() + initialDelay);
    return run->disposable();
}

}  // namespace rx
