#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"

namespace rx {

std::shared_ptr<ConcurrentDispatchQueueScheduler> ConcurrentDispatchQueueScheduler::make(dispatch::QoS qos) {
    return std::make_shared<ConcurrentDispatchQueueScheduler>(dispatch::Queue::global(qos));
}

std::shared_ptr<ConcurrentDispatchQueueScheduler> ConcurrentDispatchQueueScheduler::make(
    dispatch::QueueRef queue) {
    return std::make_shared<ConcurrentDispatchQueueScheduler>(std::move(queue));
}

Disposable ConcurrentDispatchQueueScheduler::schedule(Action action) {
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    queue_->async([scheduled] { scheduled->run(); });
    return Disposable(scheduled);
}

Disposable ConcurrentDispatchQueueScheduler::scheduleAt(dispatch::TimePoint deadline, Action action) {
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    queue_->asyncAfter(deadline, [scheduled] { scheduled->run(); });
    return Disposable(scheduled);
}

}  // namespace rx
