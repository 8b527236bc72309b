#pragma once

#include <memory>

#include "Application/AppDelegate.h"
#include "Application/ApplicationAssembly.h"

namespace velmar {

// What the process entry does before the event loop, shared by the executable and the tests that
// compose the whole program: registers the executable's setting defaults, makes the one delegate
// with a list holding one new TargetAssembly, and makes it the shared application's delegate.
std::shared_ptr<AppDelegate> composeProgram(ApplicationAssembly::Settings settings);

}  // namespace velmar
