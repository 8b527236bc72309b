/*
 * Delivers actions on the main thread, inline when order allows and through the main queue
 * otherwise. Both paths of schedule() share one atomic counter, raised on entry and lowered by an
 * EnqueuedMark once the action is over. The counter is held by shared_ptr, so queued blocks can
 * outlive the scheduler.
 */
#include "Support/Rx/MainScheduler.h"

#include "Support/Dispatch/Queue.h"

namespace rx {

namespace {

// Counts an action as enqueued until it has run or the queue dropped it unrun.
class EnqueuedMark {
public:
    explicit EnqueuedMark(std::shared_ptr<std::atomic<int>> counter) : counter_(std::move(counter)) {}
    // Leaves the source without a counter, so the count drops once per action.
    EnqueuedMark(EnqueuedMark&& other) noexcept : counter_(std::move(other.counter_)) {}
    EnqueuedMark(const EnqueuedMark&) = delete;
    EnqueuedMark& operator=(const EnqueuedMark&) = delete;
    ~EnqueuedMark() { clear(); }

    void clear() {
        if (counter_) {
            counter_->fetch_sub(1);
            counter_.reset();
        }
    }

private:
    std::shared_ptr<std::atomic<int>> counter_;
};

}  // namespace

std::shared_ptr<MainScheduler> MainScheduler::instance() {
    static const auto scheduler = std::make_shared<MainScheduler>(true);
    return scheduler;
}

std::shared_ptr<MainScheduler> MainScheduler::asyncInstance() {
    static const auto scheduler = std::make_shared<MainScheduler>(false);
    return scheduler;
}

std::shared_ptr<MainScheduler> MainScheduler::make() {
    return std::make_shared<MainScheduler>(true);
}

Disposable MainScheduler::schedule(Action action) {
    // Counting comes before the test, so an action nested in an inline one sees 1 instead of 0 and
    // is enqueued.
    const int previouslyEnqueued = enqueued_->fetch_add(1);
    EnqueuedMark mark(enqueued_);
    if (runsInline_ && previouslyEnqueued == 0 && dispatch::isMainThread()) {
        action();
        return Disposable();
    }
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    // std::function needs a copyable closure; the mark is shared by the copies.
    auto sharedMark = std::make_shared<EnqueuedMark>(std::move(mark));
    dispatch::Queue::main()->async([scheduled, sharedMark] {
        scheduled->run();
        // Lowered after run(), so work scheduled meanwhile still queues behind this action.
        sharedMark->clear();
    });
    return Disposable(scheduled);
}

// Leaves the counter alone: a waiting timer does not stop schedule() from running inline.
Disposable MainScheduler::scheduleAt(dispatch::TimePoint deadline, Action action) {
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    dispatch::Queue::main()->asyncAfter(deadline, [scheduled] { scheduled->run(); });
    return Disposable(scheduled);
}

}  // namespace rx
