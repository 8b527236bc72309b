#pragma once

namespace rx {

// The value of a stream whose events carry nothing (a tick, a request, "something changed").
struct Unit {
    bool operator==(const Unit&) const = default;
};

inline constexpr Unit unit{};

}  // namespace rx
