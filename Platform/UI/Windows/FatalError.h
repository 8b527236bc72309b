#pragma once

#include <string>

// Stops the process the way the toolkit's language runtime does for a programming error: the
// message goes to standard error as "Fatal error: <message>" and the process aborts. Used for
// faults that cannot happen in a correctly composed program (an unconnected outlet, a class made
// in code asked to load from an interface file, a nib that does not exist).
namespace platform::ui {

[[noreturn]] void fatalError(const std::string& message);

}  // namespace platform::ui
