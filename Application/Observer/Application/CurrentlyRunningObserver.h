#pragma once

#include "Application/Model/Window.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Scheduler.h"

namespace velmar {

// The applications running when getRunningProcesses() is called.
class CurrentlyRunningObserver {
public:
    explicit CurrentlyRunningObserver(rx::SchedulerRef backgroundScheduler)
        : backgroundScheduler_(std::move(backgroundScheduler)) {}

    // The process identifiers of the workspace's running applications as read at the call, in its
    // order, delivered on the background scheduler, then completion. Every subscription replays that
    // same list; a fresh list needs a new call.
    rx::Observable<Pid> getRunningProcesses() const;

private:
    const rx::SchedulerRef backgroundScheduler_;
};

}  // namespace velmar
