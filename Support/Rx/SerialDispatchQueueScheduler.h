#pragma once

#include <memory>
#include <string>

#include "Support/Rx/DispatchQueueScheduler.h"

namespace rx {

// Runs work one action at a time, in order, on a serial dispatch queue. Never runs inline.
class SerialDispatchQueueScheduler final : public DispatchQueueScheduler {
public:
    // A new serial queue with this label and quality of service.
    static std::shared_ptr<SerialDispatchQueueScheduler> make(std::string label,
                                                              dispatch::QoS qos = dispatch::QoS::default_);
    // Runs on `queue` when it is serial (or the main queue); for a concurrent queue, on a serial queue
    // of the same label and quality of service, so that actions still run one at a time.
    static std::shared_ptr<SerialDispatchQueueScheduler> make(dispatch::QueueRef queue);

    explicit SerialDispatchQueueScheduler(dispatch::QueueRef queue)
        : DispatchQueueScheduler(std::move(queue)) {}
};

}  // namespace rx
