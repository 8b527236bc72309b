#pragma once

#include <functional>

#include "Support/Dispatch/Queue.h"

namespace velmar {

// Runs `work` on the main thread and returns once it has run: inline when already there (waiting
// for the main queue from the main thread would never end), otherwise synchronously on the main
// queue. The hotkey framework calls actions on its own thread, never the main one, and switchers
// are built and changed on the main thread only.
inline void runOnMainThread(const std::function<void()>& work) {
    if (dispatch::isMainThread()) {
        work();
    } else {
        dispatch::Queue::main()->sync(work);
    }
}

}  // namespace velmar
