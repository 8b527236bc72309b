#pragma once

#include <cstdint>

// Window levels: windows of a higher level are always in front of windows of a lower one.
namespace platform::windowserver {

using WindowLevel = std::int32_t;

enum class WindowLevelKey : std::int32_t {
    desktop = 2,
    normal = 4,
    floating = 5,
    overlay = 15,
    cursor = 19,
};

WindowLevel windowLevelForKey(WindowLevelKey key);

}  // namespace platform::windowserver
