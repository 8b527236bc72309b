#pragma once

#include <cstdint>
#include <string_view>

// Result codes of the accessibility calls, with the platform's values.
namespace platform::ax {

enum class Error : std::int32_t {
    success = 0,
    failure = -25200,
    invalidUIElement = -25202,  // the element no longer exists
    cannotComplete = -25204,    // the application did not answer (busy, quitting, timed out)
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    apiDisabled = -25211,  // this process is not trusted for accessibility
    noValue = -25212,
};

constexpr std::int32_t code(Error error) {
    return static_cast<std::int32_t>(error);
}

// "kAXErrorAPIDisabled (-25211)"
std::string_view errorName(Error error);

}  // namespace platform::ax
