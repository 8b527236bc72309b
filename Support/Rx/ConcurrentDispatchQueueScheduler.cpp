/*
 * Makes schedulers over a global queue or one the caller supplies; scheduling is inherited, so
 * whether actions overlap depends on that queue.
 */
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"

namespace rx {

std::shared_ptr<ConcurrentDispatchQueueScheduler> ConcurrentDispatchQueueScheduler::make(dispatch::QoS qos) {
    return std::make_shared<ConcurrentDispatchQueueScheduler>(dispatch::Queue::global(qos));
}

std::shared_ptr<ConcurrentDispatchQueueScheduler> ConcurrentDispatchQueueScheduler::make(
    dispatch::QueueRef queue) {
    return std::make_shared<ConcurrentDispatchQueueScheduler>(std::move(queue));
}

}  // namespace rx
