#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace rx {

std::shared_ptr<SerialDispatchQueueScheduler> SerialDispatchQueueScheduler::make(std::string label,
                                                                                 dispatch::QoS qos) {
    return std::make_shared<SerialDispatchQueueScheduler>(dispatch::Queue::serial(std::move(label), qos));
}

std::shared_ptr<SerialDispatchQueueScheduler> SerialDispatchQueueScheduler::make(dispatch::QueueRef queue) {
    if (queue->kind() == dispatch::Queue::Kind::concurrent) {
        queue = dispatch::Queue::serial(queue->label(), queue->qos());
    }
    return std::make_shared<SerialDispatchQueueScheduler>(std::move(queue));
}

Disposable SerialDispatchQueueScheduler::schedule(Action action) {
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    queue_->async([scheduled] { scheduled->run(); });
    return Disposable(scheduled);
}

Disposable SerialDispatchQueueScheduler::scheduleAt(dispatch::TimePoint deadline, Action action) {
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    queue_->asyncAfter(deadline, [scheduled] { scheduled->run(); });
    return Disposable(scheduled);
}

}  // namespace rx
