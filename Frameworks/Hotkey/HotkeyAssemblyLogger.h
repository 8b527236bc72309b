#pragma once

#include <memory>

#include "Support/DI/Resolver.h"
#include "Support/Logging/Logger.h"

namespace hotkey {

// The logger the framework's services log through: the container's, or one that writes nothing
// when the container has none.
std::shared_ptr<logging::Logger> hotkeyLogger(di::Resolver& resolver);

}  // namespace hotkey
