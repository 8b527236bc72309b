/*
 * Both factories yield a scheduler whose queue runs one action at a time.
 */
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace rx {

std::shared_ptr<SerialDispatchQueueScheduler> SerialDispatchQueueScheduler::make(std::string label,
                                                                                 dispatch::QoS qos) {
    return std::make_shared<SerialDispatchQueueScheduler>(dispatch::Queue::serial(std::move(label), qos));
}

std::shared_ptr<SerialDispatchQueueScheduler> SerialDispatchQueueScheduler::make(dispatch::QueueRef queue) {
    // Testing for concurrent, rather than for serial, lets the main queue through unchanged. Work
    // put directly on a replaced queue has no order relative to this scheduler's.
    if (queue->kind() == dispatch::Queue::Kind::concurrent) {
        queue = dispatch::Queue::serial(queue->label(), queue->qos());
    }
    return std::make_shared<SerialDispatchQueueScheduler>(std::move(queue));
}

}  // namespace rx
