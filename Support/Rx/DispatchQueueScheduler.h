#pragma once

#include <utility>

#include "Support/Dispatch/Queue.h"
#include "Support/Rx/Scheduler.h"

namespace rx {

// Runs work on a dispatch queue, never inline: what the serial and the concurrent queue schedulers
// share. They differ only in the queue they are made with.
class DispatchQueueScheduler : public Scheduler {
public:
    Disposable schedule(Action action) override;
    Disposable scheduleAt(dispatch::TimePoint deadline, Action action) override;

    const dispatch::QueueRef& queue() const { return queue_; }

protected:
    explicit DispatchQueueScheduler(dispatch::QueueRef queue) : queue_(std::move(queue)) {}

private:
    dispatch::QueueRef queue_;
};

}  // namespace rx
