#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "Support/Dispatch/Clock.h"

// Dispatch queues: named serial or concurrent queues running on one shared pool of worker threads
// (never a thread per queue), plus the main queue bound to the main run loop.
//
// A concurrent queue runs ordinary blocks side by side; a barrier block waits for everything
// submitted before it, runs alone, and holds back everything submitted after it. `sync` runs its
// block on the calling thread once the queue would have started it, so a reader submitted after a
// barrier always sees the barrier's writes.
//
// `sync` from inside a block of the same queue runs in place when the running block already gives
// it what it needs (a serial queue's block; an ordinary block of a concurrent queue). A barrier
// `sync` from inside a block of its own concurrent queue could never run alone: it stops the
// process, in both modes.
//
// The workers: at most a fixed number run at a time (about one per core); one blocked in `sync`
// gets a stand-in, which leaves once idle. Waiting in `sync` on a thread outside the pool (the main
// thread or any other) takes no worker and starts none.
namespace dispatch {

enum class QoS { background, utility, default_, userInitiated, userInteractive };

using Work = std::function<void()>;

class Queue : public std::enable_shared_from_this<Queue> {
public:
    enum class Kind { serial, concurrent, main };

    static std::shared_ptr<Queue> serial(std::string label, QoS qos = QoS::default_);
    static std::shared_ptr<Queue> concurrent(std::string label, QoS qos = QoS::default_);
    static std::shared_ptr<Queue> main();
    static std::shared_ptr<Queue> global(QoS qos = QoS::default_);

    const std::string& label() const { return label_; }
    QoS qos() const { return qos_; }
    Kind kind() const { return kind_; }

    void async(Work work, bool barrier = false);
    void asyncAfter(TimePoint deadline, Work work);
    void asyncAfter(Duration delay, Work work) { asyncAfter(now() + delay, std::move(work)); }
    void sync(const Work& work, bool barrier = false);

    template <typename F>
    requires(!std::is_void_v<std::invoke_result_t<F&>>) auto sync(F&& f, bool barrier = false)
        -> std::invoke_result_t<F&> {
        std::optional<std::invoke_result_t<F&>> result;
        sync([&] { result.emplace(f()); }, barrier);
        return std::move(*result);
    }

    // True while a block of this queue runs on the calling thread.
    bool isCurrent() const;

    ~Queue();

    struct State;  // the backend's per-queue state
    friend State& queueState(Queue& queue);

private:
    Queue(std::string label, QoS qos, Kind kind);

    std::string label_;
    QoS qos_;
    Kind kind_;
    std::unique_ptr<State> state_;
};

using QueueRef = std::shared_ptr<Queue>;

// The main thread is the one running the main run loop (the thread that loaded this library until
// the run loop first runs). In deterministic mode it is the test body and main-queue work; a block
// of any other queue is not on the main thread even though it runs on the test thread.
bool isMainThread();

Queue::State& queueState(Queue& queue);

// The label of the queue whose block runs on the calling thread, or empty.
std::string currentQueueLabel();

}  // namespace dispatch
