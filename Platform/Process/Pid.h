#pragma once

#include <cstdint>

namespace platform {

// A process identifier, as the system gives it out.
using Pid = std::int32_t;

}  // namespace platform
