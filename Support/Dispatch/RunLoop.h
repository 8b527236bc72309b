#pragma once

#include <functional>
#include <memory>

#include "Support/Dispatch/Clock.h"

// The main run loop: runs main-queue blocks, delayed main-queue blocks and the events signalled
// by run-loop sources, on the main thread, until stopped.
namespace dispatch {

// A source delivers events from any thread to the main thread. Events are handed to the source's
// handler only while the source is attached to the run loop; detaching drops pending events, so a
// detached source's handler is never called again.
class RunLoopSource : public std::enable_shared_from_this<RunLoopSource> {
public:
    using Handler = std::function<void(const std::function<void()>& event)>;

    // `handler` receives each event; the default handler simply runs it.
    static std::shared_ptr<RunLoopSource> make(Handler handler = {});

    void signal(std::function<void()> event);

    ~RunLoopSource();
    struct State;

private:
    RunLoopSource();
    std::shared_ptr<State> state_;
    friend class RunLoop;
};

class RunLoop {
public:
    static RunLoop& main();

    void addSource(const std::shared_ptr<RunLoopSource>& source);
    void removeSource(const std::shared_ptr<RunLoopSource>& source);

    // Runs until stop(). In deterministic mode it runs due blocks and moves virtual time from
    // deadline to deadline until stopped or until nothing is left.
    void run();
    // Runs until `deadline` or stop(), whichever comes first. The deadline is checked between
    // blocks (a running block is never cut short), so work that keeps arriving cannot hold the run
    // past it; blocks that arrive too late wait for the next run. The blocks already waiting when
    // the run begins run in any case, so `runUntil(now())` hands the current backlog to the main
    // thread. In deterministic mode virtual time stops at the deadline (or where stop() came).
    void runUntil(TimePoint deadline);
    // Ends the run under way after its current block. A stop that comes while no run is under way
    // (another thread got there first) is kept and ends the next run as soon as it starts, running
    // nothing; each stop ends one run. In deterministic mode a stop does not outlive its scope.
    void stop();
    bool isRunning() const;

private:
    RunLoop() = default;
};

}  // namespace dispatch
