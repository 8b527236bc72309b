#pragma once

#include <memory>

#include "Support/Dispatch/Queue.h"
#include "Support/Rx/Scheduler.h"

namespace rx {

// Runs work on a concurrent dispatch queue: separate actions may run side by side. (Operators still
// deliver the events of one subscription one at a time.) Never runs inline.
class ConcurrentDispatchQueueScheduler final : public Scheduler {
public:
    // The global concurrent queue of this quality of service.
    static std::shared_ptr<ConcurrentDispatchQueueScheduler> make(
        dispatch::QoS qos = dispatch::QoS::default_);
    static std::shared_ptr<ConcurrentDispatchQueueScheduler> make(dispatch::QueueRef queue);

    explicit ConcurrentDispatchQueueScheduler(dispatch::QueueRef queue) : queue_(std::move(queue)) {}

    Disposable schedule(Action action) override;
    Disposable scheduleAt(dispatch::TimePoint deadline, Action action) override;

    const dispatch::QueueRef& queue() const { return queue_; }

private:
    dispatch::QueueRef queue_;
};

}  // namespace rx
