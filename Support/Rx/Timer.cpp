/*
 * Builds streams that do their scheduling on subscription, so each observer gets its own timer,
 * and return the scheduler's Disposable as the handle that ends it.
 */
#include "Support/Rx/Timer.h"

#include <atomic>
#include <memory>

namespace rx {

Observable<std::int64_t> timer(dispatch::Duration dueTime, SchedulerRef scheduler) {
    return Observable<std::int64_t>::create([dueTime, scheduler](const Observer<std::int64_t>& observer) {
        return scheduler->scheduleAfter(dueTime, [observer] {
            observer.onNext(0);
            observer.onCompleted();
        });
    });
}

Observable<std::int64_t> timer(dispatch::Duration dueTime,
                               dispatch::Duration period,
                               SchedulerRef scheduler) {
    return Observable<std::int64_t>::create(
        [dueTime, period, scheduler](const Observer<std::int64_t>& observer) {
            // Created per subscription, so each observer counts from 0. The action shares
            // ownership of it, as it outlives this call. fetch_add returns the value before the
            // increment: 0, then 1, 2.
            auto count = std::make_shared<std::atomic<std::int64_t>>(0);
            return scheduler->schedulePeriodic(dueTime, period,
                                               [observer, count] { observer.onNext(count->fetch_add(1)); });
        });
}

Observable<std::int64_t> interval(dispatch::Duration period, SchedulerRef scheduler) {
    return timer(period, period, std::move(scheduler));
}

}  // namespace rx
