#pragma once

#include <cstdint>

#include "Support/Dispatch/Clock.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Scheduler.h"

// Time-driven streams. All time comes from the scheduler, that is from the dispatch clock (virtual in
// deterministic mode).
namespace rx {

// Emits 0 after `dueTime`, then completes.
Observable<std::int64_t> timer(dispatch::Duration dueTime, SchedulerRef scheduler);
// Emits 0 after `dueTime`, then 1, 2, ... every `period`; never completes.
Observable<std::int64_t> timer(dispatch::Duration dueTime, dispatch::Duration period, SchedulerRef scheduler);
// Emits 0, 1, 2, ... every `period`, the first one after one period.
Observable<std::int64_t> interval(dispatch::Duration period, SchedulerRef scheduler);

}  // namespace rx
