/*
 * Carries events signalled on any thread to the main queue and drives the loop that drains it. An
 * event passes from signal through a main-queue block to the source's handler, if the attached
 * flag, guarded by the state's mutex, is set at both ends. Running and stopping go to the agenda
 * in deterministic mode and to the real main loop otherwise.
 */
#include "Support/Dispatch/RunLoop.h"

#include <atomic>
#include <mutex>
#include <optional>

#include "Support/Dispatch/Backend.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"

namespace dispatch {

// Held by shared_ptr because queued event blocks keep a reference and may run after the source
// itself is gone.
struct RunLoopSource::State {
    std::mutex mutex;
    bool attached = false;
    Handler handler;
};

std::shared_ptr<RunLoopSource> RunLoopSource::make(Handler handler) {
    auto source = std::shared_ptr<RunLoopSource>(new RunLoopSource());
    source->state_->handler = std::move(handler);
    return source;
}

RunLoopSource::RunLoopSource() : state_(std::make_shared<State>()) {}

// Blocks still queued share the state, so clearing the flag makes them drop their events.
RunLoopSource::~RunLoopSource() {
    std::lock_guard lock(state_->mutex);
    state_->attached = false;
}

void RunLoopSource::signal(std::function<void()> event) {
    {
        // An event signalled while detached is dropped for good, even if the source is attached a
        // moment later.
        std::lock_guard lock(state_->mutex);
        if (!state_->attached) {
            return;
        }
    }
    // Attachment is checked again when the event is delivered: a source detached in between
    // must not hear it.
    Queue::main()->async([state = state_, event = std::move(event)] {
        Handler handler;
        {
            std::lock_guard lock(state->mutex);
            if (!state->attached) {
                return;
            }
            // Copied so the handler runs without the lock: it may call removeSource or signal on
            // this source, which would otherwise deadlock on the non-recursive mutex.
            handler = state->handler;
        }
        if (handler) {
            handler(event);
        } else {
            event();
        }
    });
}

namespace {
std::atomic<bool> deterministicRunning{false};

// Virtual time: blocks run one at a time, the stop checked between them as with real threads.
void runDeterministic(std::optional<TimePoint> deadline) {
    auto& agenda = detail::Agenda::shared();
    deterministicRunning = true;
    while (!agenda.loopStopRequested()) {
        // Short-circuiting moves time only when no block was due; the loop ends once neither call
        // makes progress.
        if (!agenda.runOneDue() && !agenda.moveToNextDeadline(deadline)) {
            break;
        }
    }
    // Cleared after the loop, so a stop requested before the run ends this one with nothing run
    // and leaves the next unaffected.
    agenda.clearLoopStop();
    deterministicRunning = false;
}
}  // namespace

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

void RunLoop::addSource(const std::shared_ptr<RunLoopSource>& source) {
    std::lock_guard lock(source->state_->mutex);
    source->state_->attached = true;
}

void RunLoop::removeSource(const std::shared_ptr<RunLoopSource>& source) {
    std::lock_guard lock(source->state_->mutex);
    source->state_->attached = false;
}

void RunLoop::run() {
    if (isDeterministic()) {
        runDeterministic(std::nullopt);
        return;
    }
    setMainThreadToCurrent();
    detail::MainLoop::shared().run(std::nullopt);
}

void RunLoop::runUntil(TimePoint deadline) {
    if (isDeterministic()) {
        runDeterministic(deadline);
        return;
    }
    setMainThreadToCurrent();
    detail::MainLoop::shared().run(deadline);
}

void RunLoop::stop() {
    if (isDeterministic()) {
        detail::Agenda::shared().requestLoopStop();
        return;
    }
    detail::MainLoop::shared().stop();
}

bool RunLoop::isRunning() const {
    return isDeterministic() ? deterministicRunning.load() : detail::MainLoop::shared().isRunning();
}

}  // namespace dispatch
