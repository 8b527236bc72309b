#pragma once

#include <chrono>

// All time in the program goes through this clock so that tests can replace it with virtual time
// (see Deterministic.h). `now()` is monotonic and serves deadlines; `wallClockSeconds()` is for
// timestamps shown to people and in logs.
namespace dispatch {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::time_point<std::chrono::steady_clock, Duration>;

// Converts fractional seconds, the unit the program's delays are written in.
constexpr Duration seconds(double value) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(value));
}
constexpr double toSeconds(Duration d) { return std::chrono::duration<double>(d).count(); }

TimePoint now();
// Seconds since 1970; in deterministic mode a fixed epoch plus the virtual time elapsed.
double wallClockSeconds();

}  // namespace dispatch
