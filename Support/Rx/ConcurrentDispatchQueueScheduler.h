#pragma once

#include <memory>

#include "Support/Rx/DispatchQueueScheduler.h"

namespace rx {

// Runs work on a concurrent dispatch queue: separate actions may run side by side. (Operators still
// deliver the events of one subscription one at a time.) Never runs inline.
class ConcurrentDispatchQueueScheduler final : public DispatchQueueScheduler {
public:
    // The global concurrent queue of this quality of service.
    static std::shared_ptr<ConcurrentDispatchQueueScheduler> make(
        dispatch::QoS qos = dispatch::QoS::default_);
    static std::shared_ptr<ConcurrentDispatchQueueScheduler> make(dispatch::QueueRef queue);

    explicit ConcurrentDispatchQueueScheduler(dispatch::QueueRef queue)
        : DispatchQueueScheduler(std::move(queue)) {}
};

}  // namespace rx
