#pragma once

#include <atomic>
#include <memory>

#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManager.h"

namespace velmar {

// How the long-lived cycle hotkey actions reach the lifecycle manager of the latest cycle switcher.
// Held weakly: it empties when that switcher's container is released. One instance per process.
class CycleLifecycleManagerOptionalWrapper {
public:
    std::atomic<std::weak_ptr<CycleLifecycleManager>> cycleLifecycleManager;
};

}  // namespace velmar
