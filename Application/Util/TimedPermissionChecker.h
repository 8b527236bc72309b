#pragma once

#include <memory>

#include "Application/Util/PermissionChecker.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Scheduler.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// Polls the accessibility permission on a scheduler: at once, then every `interval` seconds.
class TimedPermissionChecker {
public:
    TimedPermissionChecker(double interval,
                           rx::SchedulerRef schedulerType,
                           std::shared_ptr<PermissionChecker> permissionChecker);
    virtual ~TimedPermissionChecker() = default;

    // One value at the first check that finds the permission granted, then completion. Each
    // subscription polls on its own; disposing it stops the poll.
    virtual rx::Observable<rx::Unit> observePermissionGranted();

    double interval() const { return interval_; }

private:
    const double interval_;
    const rx::SchedulerRef schedulerType_;
    const std::shared_ptr<PermissionChecker> permissionChecker_;
};

}  // namespace velmar
