#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "Support/Dispatch/Clock.h"
#include "Support/Rx/Disposable.h"

// Where and when work runs. Schedulers wrap the dispatch layer and take all time from its clock, so
// in the dispatch layer's deterministic mode every scheduler runs on virtual time.
namespace rx {

class Scheduler : public std::enable_shared_from_this<Scheduler> {
public:
    using Action = std::function<void()>;

    virtual ~Scheduler() = default;

    // Runs `action` as soon as the scheduler allows (possibly before returning, for the main and
    // current-thread schedulers). Disposing the result before it runs cancels it.
    virtual Disposable schedule(Action action) = 0;
    // Runs `action` at `deadline` or later; never before this call returns.
    virtual Disposable scheduleAt(dispatch::TimePoint deadline, Action action) = 0;

    Disposable scheduleAfter(dispatch::Duration delay, Action action);
    // Runs `action` first after `initialDelay`, then every `period` on a fixed grid (a run that falls
    // behind by whole periods skips them), until disposed. Runs never overlap.
    Disposable schedulePeriodic(dispatch::Duration initialDelay, dispatch::Duration period, Action action);

    dispatch::TimePoint now() const { return dispatch::now(); }
};

using SchedulerRef = std::shared_ptr<Scheduler>;

namespace detail {

// An action waiting on a queue; disposing it before it runs cancels it and lets go of the closure.
class ScheduledAction final : public DisposableImpl {
public:
    explicit ScheduledAction(Scheduler::Action action) : action_(std::move(action)) {}
    static std::shared_ptr<ScheduledAction> make(Scheduler::Action action);

    void run();
    void dispose() override;
    bool isDisposed() const override;

private:
    mutable std::mutex mutex_;
    bool done_ = false;
    Scheduler::Action action_;
};

}  // namespace detail
}  // namespace rx
