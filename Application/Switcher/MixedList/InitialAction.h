#pragma once

#include "Application/Switcher/MixedList/CycleDirection.h"

namespace velmar {

// The first highlight when a switcher opens. A panel opens with none.
enum class InitialAction { none, previousWindow, nextWindow };

// A cycle switcher's first highlight: the case at its direction's position plus one.
constexpr InitialAction initialAction(CycleDirection direction) {
    return static_cast<InitialAction>(static_cast<int>(direction) + 1);
}

}  // namespace velmar
