#pragma once

#include <atomic>
#include <memory>

#include "Support/Rx/Scheduler.h"

namespace rx {

// Runs work on the main thread, through the main queue.
//
// schedule() runs the action inline when called on the main thread and nothing that this scheduler
// enqueued is still waiting (or running); otherwise it goes to the main queue, so actions keep their
// order. (While an inline action runs, further actions from it are enqueued.) The async variant
// always enqueues. Delayed actions always go to the main queue.
class MainScheduler final : public Scheduler {
public:
    // The shared main scheduler.
    static std::shared_ptr<MainScheduler> instance();
    // The shared main scheduler that never runs inline.
    static std::shared_ptr<MainScheduler> asyncInstance();
    // A main scheduler with its own ordering (drivers and binders each use one).
    static std::shared_ptr<MainScheduler> make();

    explicit MainScheduler(bool runsInline) : runsInline_(runsInline) {}

    Disposable schedule(Action action) override;
    Disposable scheduleAt(dispatch::TimePoint deadline, Action action) override;

private:
    const bool runsInline_;
    std::shared_ptr<std::atomic<int>> enqueued_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace rx
