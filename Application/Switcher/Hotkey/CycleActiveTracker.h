#pragma once

#include <atomic>

namespace velmar {

// Whether a cycle switcher is running: the one flag that tells a further press of the cycle hotkey
// from a first one. One instance per process, shared by the cycle hotkey actions, every cycle
// lifecycle manager and the switcher window controller. Written on the main thread, read from any
// thread: an atomic, never a plain field.
class CycleActiveTracker {
public:
    std::atomic<bool> cycleActive{false};
};

}  // namespace velmar
