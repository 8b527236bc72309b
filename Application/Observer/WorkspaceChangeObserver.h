#pragma once

#include <memory>

#include "Application/Util/RxNotificationCenter.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Scheduler.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// Changes of the active desktop space, one empty value each. The registration with the notification
// centre (and its removal) is made on `scheduler`; values arrive on the posting thread.
class WorkspaceChangeObserver {
public:
    WorkspaceChangeObserver(std::shared_ptr<RxNotificationCenter> rxNotificationCenter,
                            rx::SchedulerRef scheduler)
        : rxNotificationCenter_(std::move(rxNotificationCenter)), scheduler_(std::move(scheduler)) {}

    rx::Observable<rx::Unit> observe() const;

private:
    const std::shared_ptr<RxNotificationCenter> rxNotificationCenter_;
    const rx::SchedulerRef scheduler_;
};

}  // namespace velmar
