#pragma once

#include <memory>
#include <optional>

#include "Application/Util/APIDisabledErrorDisplayer.h"
#include "Application/Util/TimedPermissionChecker.h"
#include "Application/Util/WindowTrackerStarter.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// Reacts once to each loss of the accessibility permission: an analytics event, the error display,
// and a poll of the permission; when the permission is back it restarts window tracking, dismisses
// the display and sends a second event. Both operations run on the main thread (the accessibility
// interface hands every loss over to it there), so its state needs no lock. Make it with
// std::make_shared: the poll holds it weakly.
class AccessibilityAPIDisabledListener
    : public std::enable_shared_from_this<AccessibilityAPIDisabledListener> {
public:
    AccessibilityAPIDisabledListener(std::shared_ptr<WindowTrackerStarter> windowTracker,
                                     std::shared_ptr<APIDisabledErrorDisplayer> apiDisabledErrorDisplayer,
                                     std::shared_ptr<TimedPermissionChecker> timedPermissionChecker,
                                     std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker);
    virtual ~AccessibilityAPIDisabledListener() = default;

    // Every report after the first is ignored until the permission is back.
    virtual void handleAPIDisabled();
    void handleAPIEnabled();

    bool disabled() const { return disabled_; }

private:
    const std::shared_ptr<WindowTrackerStarter> windowTracker_;
    const std::shared_ptr<APIDisabledErrorDisplayer> apiDisabledErrorDisplayer_;
    const std::shared_ptr<TimedPermissionChecker> timedPermissionChecker_;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker_;
    bool disabled_ = false;
    std::optional<rx::DisposeBag> timedPermissionCheckerDisposeBag_;
};

}  // namespace velmar
