/*
 * Puts a scheduler on a newly made serial dispatch queue and forwards time control to the dispatch
 * layer as a whole, so advancing is not tied to one scheduler instance.
 */
#include "Support/Rx/VirtualTimeScheduler.h"

#include <cstdio>
#include <cstdlib>

#include "Support/Dispatch/Deterministic.h"

namespace rx {

std::shared_ptr<VirtualTimeScheduler> VirtualTimeScheduler::make(std::string label) {
    // The check comes before the queue is made, and a failure ends the process.
    if (!dispatch::isDeterministic()) {
        std::fprintf(stderr, "VirtualTimeScheduler needs an active dispatch::DeterministicScope\n");
        std::abort();
    }
    return std::make_shared<VirtualTimeScheduler>(dispatch::Queue::serial(std::move(label)));
}

std::size_t VirtualTimeScheduler::advance(dispatch::Duration by) {
    return dispatch::advance(by);
}

std::size_t VirtualTimeScheduler::runUntilIdle() {
    return dispatch::runUntilIdle();
}

}  // namespace rx
