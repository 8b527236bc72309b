#pragma once

#include <string_view>

namespace base {

// Stops the process with "Fatal error: <what>" on standard error. For a state that a correctly
// written and composed program never reaches (a missing service, a matrix without rows, an outlet
// left unconnected, a text library without its data): carrying on would fail silently or later,
// far from the fault. Failures that outside input can cause are errors, never this.
[[noreturn]] void stopOnBrokenInvariant(std::string_view what);

}  // namespace base
