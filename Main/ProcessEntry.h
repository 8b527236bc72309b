#pragma once

#include <memory>

#include "Application/AppDelegate.h"
#include "Application/ApplicationAssembly.h"

namespace velmar {

// What the process entry does before the event loop, shared by the executable and the tests that
// compose the whole program: registers the executable's setting defaults, makes the one delegate
// with a list holding one new TargetAssembly, and makes it the shared application's delegate. Each
// kind of failure to save settings (met before or after) is written to the program's log once.
std::shared_ptr<AppDelegate> composeProgram(ApplicationAssembly::Settings settings);

}  // namespace velmar
