/*
 * Puts actions on the queue, at once or at a deadline. The queued closure and the returned
 * Disposable share one ScheduledAction, so the caller can cancel pending work.
 */
#include "Support/Rx/DispatchQueueScheduler.h"

namespace rx {

Disposable DispatchQueueScheduler::schedule(Action action) {
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    queue_->async([scheduled] { scheduled->run(); });
    return Disposable(scheduled);
}

Disposable DispatchQueueScheduler::scheduleAt(dispatch::TimePoint deadline, Action action) {
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    queue_->asyncAfter(deadline, [scheduled] { scheduled->run(); });
    return Disposable(scheduled);
}

}  // namespace rx
