#include "Application/Util/TimedPermissionChecker.h"

#include "Support/Rx/Timer.h"

namespace velmar {

TimedPermissionChecker::TimedPermissionChecker(double interval,
                                               rx::SchedulerRef schedulerType,
                                               std::shared_ptr<PermissionChecker> permissionChecker)
    : interval_(interval),
      schedulerType_(std::move(schedulerType)),
      permissionChecker_(std::move(permissionChecker)) {}

rx::Observable<rx::Unit> TimedPermissionChecker::observePermissionGranted() {
    auto checker = permissionChecker_;
    // The first tick is due at once; the first granted check ends the stream and its timer.
    return rx::timer(dispatch::Duration::zero(), dispatch::seconds(interval_), schedulerType_)
        .filter([checker](std::int64_t) { return checker->isPermissionGranted(); })
        .take(1)
        .map([](std::int64_t) { return rx::unit; });
}

}  // namespace velmar
