#pragma once

#include <string_view>

namespace velmar {

// Stops the process with `what` on standard error. For states that a correctly composed program
// never reaches (a matrix without rows, an item of an unknown kind): carrying on would hand out
// wrong results silently.
[[noreturn]] void stopOnBrokenSearchInvariant(std::string_view what);

}  // namespace velmar
