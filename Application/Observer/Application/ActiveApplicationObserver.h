#pragma once

#include <memory>

#include "Application/Model/Window.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// Applications activated (brought to the front) from the moment of subscription on.
class ActiveApplicationObserver {
public:
    ActiveApplicationObserver(std::shared_ptr<RxNotificationCenter> rxNotificationCenter,
                              rx::SchedulerRef backgroundScheduler)
        : rxNotificationCenter_(std::move(rxNotificationCenter)),
          backgroundScheduler_(std::move(backgroundScheduler)) {}

    // The process identifier of each activation, delivered on the background scheduler.
    rx::Observable<Pid> getActivatedProcesses() const;

private:
    const std::shared_ptr<RxNotificationCenter> rxNotificationCenter_;
    const rx::SchedulerRef backgroundScheduler_;
};

}  // namespace velmar
