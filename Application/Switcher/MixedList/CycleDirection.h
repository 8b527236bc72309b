#pragma once

namespace velmar {

// The direction of a cycle hotkey. The order matters: the initial action is taken by position.
enum class CycleDirection { previous, next };

}  // namespace velmar
