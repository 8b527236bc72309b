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
    bool isAttached() const;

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

    // Runs until stop(). Real mode only: in deterministic mode the test drives the loop.
    void run();
    // Runs until `deadline` or stop(), whichever comes first. Real mode only.
    void runUntil(TimePoint deadline);
    void stop();
    bool isRunning() const;

private:
    RunLoop() = default;
};

}  // namespace dispatch
