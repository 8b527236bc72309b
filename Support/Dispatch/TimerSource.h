#pragma once

#include <functional>
#include <memory>

#include "Support/Dispatch/Clock.h"
#include "Support/Dispatch/Queue.h"

// A repeating timer whose handler runs on a queue: first at `start`, then every `interval`, until
// cancelled. Cancelling (or releasing the last reference) stops further handler calls; a handler
// already submitted to the queue checks for cancellation before it runs.
//
// The handler never runs beside itself, even on a concurrent queue: the next fire is planned only
// once the handler has returned (one interval after the previous planned fire, or at once if that
// has passed, never a burst of catch-up fires).
namespace dispatch {

class TimerSource {
public:
    static std::shared_ptr<TimerSource> make(QueueRef queue);

    void schedule(TimePoint start, Duration interval);
    void setEventHandler(std::function<void()> handler);
    void resume();
    void cancel();
    bool isCancelled() const;

    ~TimerSource();
    struct State;

private:
    TimerSource() = default;
    std::shared_ptr<State> state_;
};

}  // namespace dispatch
