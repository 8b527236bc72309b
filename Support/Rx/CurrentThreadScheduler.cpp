/*
 * Runs the first action on a thread at once and queues those scheduled from inside it, then drains
 * the queue in order. The state is per thread, so it needs no lock. Delayed actions bypass it and
 * go to a global queue.
 */
#include "Support/Rx/CurrentThreadScheduler.h"

#include <deque>

#include "Support/Dispatch/Queue.h"

namespace rx {

namespace {

struct Trampoline {
    bool running = false;
    std::deque<std::shared_ptr<detail::ScheduledAction>> queue;
};

Trampoline& trampoline() {
    thread_local Trampoline instance;
    return instance;
}

}  // namespace

std::shared_ptr<CurrentThreadScheduler> CurrentThreadScheduler::instance() {
    static const auto scheduler = std::make_shared<CurrentThreadScheduler>();
    return scheduler;
}

bool CurrentThreadScheduler::isScheduleRequired() {
    return !trampoline().running;
}

Disposable CurrentThreadScheduler::schedule(Action action) {
    Trampoline& state = trampoline();
    if (state.running) {
        auto scheduled = detail::ScheduledAction::make(std::move(action));
        state.queue.push_back(scheduled);
        return Disposable(scheduled);
    }
    // Restores the state even when an action throws; otherwise the thread would stay marked as
    // running and later actions would queue with nobody to drain them.
    struct Reset {
        Trampoline& state;
        ~Reset() {
            state.running = false;
            state.queue.clear();
        }
    } reset{state};
    state.running = true;
    action();
    while (!state.queue.empty()) {
        // Taken off the queue before it runs, since the action may append more.
        auto next = std::move(state.queue.front());
        state.queue.pop_front();
        next->run();
    }
    // The action has already run, so there is nothing left to cancel.
    return Disposable();
}

Disposable CurrentThreadScheduler::scheduleAt(dispatch::TimePoint deadline, Action action) {
    auto scheduled = detail::ScheduledAction::make(std::move(action));
    dispatch::Queue::global()->asyncAfter(deadline, [scheduled] { scheduled->run(); });
    return Disposable(scheduled);
}

}  // namespace rx
