#pragma once

#include <cstdint>

namespace platform {

// The window server's number for a window: unique among the windows that exist at a time.
using WindowNumber = std::uint32_t;

}  // namespace platform
