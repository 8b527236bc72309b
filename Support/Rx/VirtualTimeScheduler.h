#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "Support/Dispatch/Clock.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace rx {

// A serial scheduler for tests on the dispatch layer's virtual time: it may only be made while a
// dispatch::DeterministicScope is active, and its work runs when the test moves time. (Every
// dispatch-backed scheduler runs on virtual time in that mode; this one says so in the test.)
//
//     dispatch::DeterministicScope scope;
//     auto scheduler = rx::VirtualTimeScheduler::make();
//     rx::timer(dispatch::seconds(1), scheduler).subscribe(...);
//     rx::VirtualTimeScheduler::advance(dispatch::seconds(1));
class VirtualTimeScheduler final : public SerialDispatchQueueScheduler {
public:
    static std::shared_ptr<VirtualTimeScheduler> make(std::string label = "rx.virtualTime");

    explicit VirtualTimeScheduler(dispatch::QueueRef queue)
        : SerialDispatchQueueScheduler(std::move(queue)) {}

    static std::size_t advance(dispatch::Duration by);
    static std::size_t runUntilIdle();
};

}  // namespace rx
