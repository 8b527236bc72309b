#pragma once

#include <memory>

#include "Application/Model/Window.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// Applications launched from the moment of subscription on.
class LaunchedApplicationObserver {
public:
    LaunchedApplicationObserver(std::shared_ptr<AccessibilityAPI> accessibilityAPI,
                                std::shared_ptr<RxNotificationCenter> rxNotificationCenter,
                                std::shared_ptr<logging::Logger> log,
                                rx::SchedulerRef backgroundScheduler)
        : accessibilityAPI_(std::move(accessibilityAPI)),
          rxNotificationCenter_(std::move(rxNotificationCenter)),
          log_(std::move(log)),
          backgroundScheduler_(std::move(backgroundScheduler)) {}

    // The process identifier of each launch, delivered on the background scheduler; a notification
    // without a usable identifier yields nothing.
    rx::Observable<Pid> getProcesses() const;

private:
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<RxNotificationCenter> rxNotificationCenter_;
    const std::shared_ptr<logging::Logger> log_;
    const rx::SchedulerRef backgroundScheduler_;
};

}  // namespace velmar
