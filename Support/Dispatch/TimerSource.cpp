#include "Support/Dispatch/TimerSource.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace dispatch {

struct TimerSource::State : std::enable_shared_from_this<TimerSource::State> {
    std::mutex mutex;
    QueueRef queue;
    TimePoint next{};
    Duration interval{};
    std::function<void()> handler;
    bool resumed = false;
    bool cancelled = false;
    bool handling = false;                  // the handler is running; no other fire may start it
    std::optional<std::uint64_t> deferred;  // a fire that came while the handler ran
    std::uint64_t generation = 0;           // bumps on reschedule, so fires planned earlier are ignored

    void arm(std::uint64_t forGeneration, TimePoint deadline) {
        queue->asyncAfter(deadline, [weak = weak_from_this(), forGeneration] {
            if (auto self = weak.lock()) {
                self->fire(forGeneration);
            }
        });
    }

    // The next fire is planned only once the handler has returned, so that on a concurrent queue
    // the handler never runs beside itself (a slow refresh must not hand out an older result after
    // a newer one). A fire of a new plan (a reschedule) that comes while the handler runs waits
    // for it to return.
    void fire(std::uint64_t forGeneration) {
        std::function<void()> toCall;
        {
            std::lock_guard lock(mutex);
            if (cancelled || forGeneration != generation) {
                return;
            }
            if (handling) {
                deferred = forGeneration;
                return;
            }
            handling = true;
            toCall = handler;
        }
        if (toCall) {
            toCall();
        }
        toCall = nullptr;
        std::lock_guard lock(mutex);
        handling = false;
        if (cancelled) {
            return;
        }
        if (deferred) {
            if (*deferred == generation) {
                arm(generation, now());
            }
            deferred.reset();
            return;
        }
        if (forGeneration == generation && interval > Duration::zero()) {
            // A late fire does not cause a burst of catch-up fires.
            next = std::max(next + interval, now());
            arm(generation, next);
        }
    }
};

std::shared_ptr<TimerSource> TimerSource::make(QueueRef queue) {
    auto timer = std::shared_ptr<TimerSource>(new TimerSource());
    timer->state_ = std::make_shared<State>();
    timer->state_->queue = std::move(queue);
    return timer;
}

void TimerSource::schedule(TimePoint start, Duration interval) {
    std::lock_guard lock(state_->mutex);
    state_->next = start;
    state_->interval = interval;
    ++state_->generation;
    if (state_->resumed && !state_->cancelled) {
        state_->arm(state_->generation, start);
    }
}

void TimerSource::setEventHandler(std::function<void()> handler) {
    std::lock_guard lock(state_->mutex);
    state_->handler = std::move(handler);
}

void TimerSource::resume() {
    std::lock_guard lock(state_->mutex);
    if (state_->resumed || state_->cancelled) {
        return;
    }
    state_->resumed = true;
    state_->arm(state_->generation, state_->next);
}

void TimerSource::cancel() {
    std::function<void()> dropped;
    {
        std::lock_guard lock(state_->mutex);
        state_->cancelled = true;
        dropped.swap(state_->handler);
    }
}

bool TimerSource::isCancelled() const {
    std::lock_guard lock(state_->mutex);
    return state_->cancelled;
}

TimerSource::~TimerSource() {
    cancel();
}

}  // namespace dispatch
