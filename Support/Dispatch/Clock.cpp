#include "Support/Dispatch/Clock.h"

#include "Support/Dispatch/Backend.h"

namespace dispatch {

namespace {
// Deterministic wall-clock time starts at a fixed date so that logged timestamps are repeatable.
constexpr double kVirtualWallClockStart = 1'700'000'000.0;
}  // namespace

TimePoint now() {
    if (detail::Agenda::shared().active()) {
        return detail::Agenda::shared().now();
    }
    return TimePoint(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch()));
}

double wallClockSeconds() {
    if (detail::Agenda::shared().active()) {
        return kVirtualWallClockStart + toSeconds(detail::Agenda::shared().now() - detail::kVirtualEpoch);
    }
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace dispatch
