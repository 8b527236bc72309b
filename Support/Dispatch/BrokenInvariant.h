#pragma once

#include <string_view>

namespace dispatch {

// Stops the process with `what` on standard error. For a state that a correctly written program
// never reaches (a caller asking for something the dispatch layer cannot give without breaking its
// promises): carrying on would fail silently or later, far from the fault.
[[noreturn]] void stopOnBrokenInvariant(std::string_view what);

}  // namespace dispatch
