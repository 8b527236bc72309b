#pragma once

#include <functional>
#include <memory>

#include "Support/Dispatch/Clock.h"

// Tells when the program has gone quiet after doing something: `onIdle` is called once on the main
// queue when, after at least one block ran, no block of any queue, timer or the main run loop has
// started for `quiet` and none is running. It is called again only after more work and another
// quiet spell, so a program that sleeps stays asleep, and work that keeps coming never hears it.
//
// Counting is a few atomic operations per block; while work goes on, the watch looks once per
// `quiet`. One watch at a time; it stops when released. In deterministic mode it follows virtual
// time like everything else (start it inside the DeterministicScope and release it before the
// scope ends).
namespace dispatch {

class IdleWatch {
public:
    static std::unique_ptr<IdleWatch> start(Duration quiet, std::function<void()> onIdle);
    ~IdleWatch();
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;

    struct State;

private:
    explicit IdleWatch(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace dispatch

namespace dispatch::detail {
// Called by the backend around every block it runs (not around `sync` blocks run in place by a
// caller that is itself running).
void blockStarts();
void blockEnds();

// Around one block.
class RunningBlock {
public:
    RunningBlock() { blockStarts(); }
    ~RunningBlock() { blockEnds(); }
    RunningBlock(const RunningBlock&) = delete;
    RunningBlock& operator=(const RunningBlock&) = delete;
};
}  // namespace dispatch::detail
