#pragma once

// Internal to the dispatch library: the process-wide machinery behind queues, the main run loop and
// timers, in its two modes (real threads; deterministic, on the test thread with virtual time).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "Support/Dispatch/Queue.h"

namespace dispatch {
// Makes the calling thread the main thread (the run loop does this when it starts).
void setMainThreadToCurrent();
}  // namespace dispatch

namespace dispatch::detail {

// Virtual time starts well away from zero so that "now minus something" stays meaningful.
inline constexpr TimePoint kVirtualEpoch{std::chrono::hours(1000)};

// Marks which queue's block runs on this thread (a stack, because `sync` nests).
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(const Queue* queue);
    ~CurrentQueueScope();
    CurrentQueueScope(const CurrentQueueScope&) = delete;
    CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;
};
const Queue* currentQueue();
bool isOnQueue(const Queue* queue);

// A fixed-size-but-growing pool of worker threads shared by every queue.
class WorkerPool {
public:
    static WorkerPool& shared();
    void submit(std::function<void()> job);
    // Called around a blocking wait so that a pool blocked in `sync` can still make progress.
    void willBlock();
    void didUnblock();

private:
    WorkerPool();
    void spawnLocked();
    void loop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    unsigned threads_ = 0;
    unsigned idle_ = 0;
    unsigned blocked_ = 0;
    unsigned baseThreads_ = 0;
};

// One thread that hands delayed blocks to their queues when their deadline comes (real mode).
class DelayedWork {
public:
    static DelayedWork& shared();
    void add(TimePoint deadline, std::function<void()> submit);

private:
    DelayedWork();
    void loop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::multimap<TimePoint, std::function<void()>> items_;
};

// The main run loop's inbox in real mode.
class MainLoop {
public:
    static MainLoop& shared();
    void post(std::function<void()> work);
    void run(std::optional<TimePoint> deadline);
    void stop();
    bool isRunning() const;
    std::size_t pending();

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> inbox_;
    bool stopRequested_ = false;
    bool running_ = false;
};

// Deterministic mode: one ordered agenda of every pending block, by deadline then submission.
class Agenda {
public:
    static Agenda& shared();

    bool active() const;
    void activate();
    void deactivate();
    TimePoint now();

    void add(const std::shared_ptr<Queue>& queue, TimePoint deadline, std::function<void()> work);
    // Runs earlier due blocks of `queue` (for `sync`).
    void drainQueue(const Queue* queue);
    std::size_t runUntilIdle();
    std::size_t advance(Duration by);
    bool runNextTimed();
    std::size_t pendingTimedCount();

private:
    struct Entry {
        std::shared_ptr<Queue> queue;
        std::function<void()> work;
    };
    using Key = std::pair<TimePoint, std::uint64_t>;

    bool popDue(TimePoint limit, Entry& out, const Queue* onlyQueue = nullptr);
    static void runEntry(Entry& entry);

    mutable std::mutex mutex_;
    bool active_ = false;
    TimePoint now_{};
    std::uint64_t sequence_ = 0;
    std::map<Key, Entry> entries_;
};

}  // namespace dispatch::detail
