#pragma once

#include <cstddef>

#include "Support/Dispatch/Clock.h"

// Deterministic mode for tests: while a `DeterministicScope` lives, every queue, timer and the main
// run loop run on the test thread only when the test asks, and time is virtual (it starts at a fixed
// point and moves only through advance()). Blocks run in deadline order, then in submission order.
//
//     dispatch::DeterministicScope scope;
//     queue->asyncAfter(dispatch::seconds(0.5), work);
//     dispatch::advance(dispatch::seconds(0.5));   // runs `work`
//
// `sync` onto a queue runs that queue's blocks submitted before it first, then the block, inline;
// what those blocks submit comes after it, as with real threads (and, as there, the main thread's
// `sync` onto the main queue runs in place at once). Entering the scope while work from
// real mode is still pending is a programming error.
namespace dispatch {

class DeterministicScope {
public:
    DeterministicScope();
    ~DeterministicScope();
    DeterministicScope(const DeterministicScope&) = delete;
    DeterministicScope& operator=(const DeterministicScope&) = delete;
};

bool isDeterministic();

// Runs everything runnable at the current virtual time, including what that work submits.
// Returns the number of blocks run.
std::size_t runUntilIdle();
// Moves virtual time forward by `by`, running each block as its deadline is reached.
std::size_t advance(Duration by);
// Moves to the next deadline, if any, and runs what is due then. Returns false when nothing is pending.
bool runNextTimed();
// Blocks waiting for a later deadline (not yet due).
std::size_t pendingTimedCount();

}  // namespace dispatch
