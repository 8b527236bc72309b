#pragma once

#include <memory>

#include "Support/Rx/Scheduler.h"

namespace rx {

// A trampoline on the calling thread: an action scheduled while none of this scheduler's actions runs
// on the thread runs at once, before schedule() returns; an action scheduled from inside one runs
// after it, in order, on the same thread. So recursion becomes iteration and work stays on the thread
// that delivers it.
//
// The current thread cannot wait for a deadline, so delayed actions run on the global default queue.
class CurrentThreadScheduler final : public Scheduler {
public:
    static std::shared_ptr<CurrentThreadScheduler> instance();

    // True when no action of this scheduler runs on the calling thread (schedule() would run inline).
    static bool isScheduleRequired();

    Disposable schedule(Action action) override;
    Disposable scheduleAt(dispatch::TimePoint deadline, Action action) override;
};

}  // namespace rx
