#pragma once

// Internal to the dispatch library: the process-wide machinery behind queues, the main run loop and
// timers, in its two modes (real threads; deterministic, on the test thread with virtual time).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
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

// Marks which queue's block runs on this thread (a stack, because `sync` nests). The stack lives in
// the scopes themselves, so that it still works while the thread's own objects are destroyed at
// exit (a static's destructor may still `sync`).
class CurrentQueueScope {
public:
    explicit CurrentQueueScope(const Queue* queue);
    ~CurrentQueueScope();
    CurrentQueueScope(const CurrentQueueScope&) = delete;
    CurrentQueueScope& operator=(const CurrentQueueScope&) = delete;

private:
    friend const Queue* currentQueue();
    friend bool isOnQueue(const Queue* queue);
    const Queue* queue_;
    const CurrentQueueScope* outer_;
};
const Queue* currentQueue();
bool isOnQueue(const Queue* queue);

// The worker threads shared by every queue. At most `limit()` workers run jobs at a time; a worker
// that blocks in `sync` stops counting, so another may start in its place and the blocked one's queue
// can still make progress. Once the blocked ones carry on, the extra workers leave as they fall idle.
// A thread outside the pool (the main thread, any other) that blocks takes no worker away, so its
// wait starts none.
class WorkerPool {
public:
    static WorkerPool& shared();
    void submit(std::function<void()> job);
    // Called around a blocking wait; they count only on a worker of this pool.
    void willBlock();
    void didUnblock();
    unsigned limit() const { return limit_; }
    unsigned threadCount();
    // How many jobs were handed to the pool so far (each one takes its lock and may wake a worker).
    std::uint64_t submittedCount();
    // Whether a job waits or a worker runs one (other than the calling worker's own).
    bool busy();

private:
    WorkerPool();
    void spawnIfNeededLocked();
    bool tooManyLocked() const { return threads_ - blocked_ > limit_; }
    void loop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    unsigned threads_ = 0;
    unsigned idle_ = 0;
    unsigned blocked_ = 0;  // workers waiting in `sync`
    unsigned limit_ = 0;
    std::uint64_t submitted_ = 0;
};

// One thread that hands delayed blocks to their queues when their deadline comes (real mode).
class DelayedWork {
public:
    static DelayedWork& shared();
    void add(TimePoint deadline, std::function<void()> submit);
    // Whether a block is due by `now` and not handed to its queue yet.
    bool hasDue(TimePoint now);

private:
    DelayedWork();
    void loop();

    std::mutex mutex_;
    std::condition_variable cv_;
    std::multimap<TimePoint, std::function<void()>> items_;
    bool handing_ = false;
};

// The main run loop's inbox in real mode.
class MainLoop {
public:
    static MainLoop& shared();
    void post(std::function<void()> work);
    // Whether a block waits in the inbox.
    bool hasWaiting() const;
    // Runs blocks until stopped or, with a deadline, until the deadline has passed: the blocks
    // already waiting when it starts run in any case, later ones only before the deadline.
    void run(std::optional<TimePoint> deadline);
    // Ends the run under way, or the next one if none is.
    void stop();
    bool isRunning() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> inbox_;
    bool stopRequested_ = false;
    bool running_ = false;
};

// Deterministic mode: one ordered agenda of every pending block, by deadline then submission (a
// priority queue that also lets a block leave from the middle). The next due block, and the next
// due block of one queue (for `sync`), are each found in logarithmic time, so a session with many
// blocks pending at one instant costs about the same per block as one with few.
class Agenda {
public:
    static Agenda& shared();

    bool active() const;
    void activate();
    void deactivate();
    TimePoint now();

    void add(const std::shared_ptr<Queue>& queue, TimePoint deadline, std::function<void()> work);
    // Runs the due blocks of `queue` submitted before this call, not what they submit (for `sync`).
    void drainQueue(const Queue* queue);
    // Runs one block that is due now; false if there is none.
    bool runOneDue();
    // Moves time to the next deadline, if there is one no later than `limit`; otherwise moves it to
    // `limit` (when given) and returns false.
    bool moveToNextDeadline(std::optional<TimePoint> limit);
    std::size_t runUntilIdle();
    std::size_t advance(Duration by);
    bool runNextTimed();
    std::size_t pendingTimedCount();
    // Whether a block is due at the virtual now.
    bool hasDue();

    // The main run loop's stop in this mode: it waits for the next run if none is under way, and
    // does not outlive the scope.
    void requestLoopStop() { loopStopRequested_ = true; }
    bool loopStopRequested() const { return loopStopRequested_; }
    void clearLoopStop() { loopStopRequested_ = false; }

private:
    using Key = std::pair<TimePoint, std::uint64_t>;
    // The keys of one queue's pending blocks, smallest on top. A block run by the agenda's own
    // order is not taken out here at once: its key is dropped when it comes to the top (or when
    // the stale keys outnumber the pending ones), which keeps the common path cheap.
    struct QueueKeys {
        std::vector<Key> heap;
        std::size_t pending = 0;
    };
    struct Entry {
        std::shared_ptr<Queue> queue;
        std::function<void()> work;
        QueueKeys* keys = nullptr;
    };

    bool popDue(TimePoint limit,
                Entry& out,
                const Queue* onlyQueue = nullptr,
                std::uint64_t beforeSequence = UINT64_MAX);
    static void runEntry(Entry& entry);

    mutable std::mutex mutex_;
    bool active_ = false;
    TimePoint now_{};
    std::uint64_t sequence_ = 0;
    std::map<Key, Entry> entries_;
    // Each queue's keys (stable addresses: entries point at theirs), for `sync`.
    std::unordered_map<const Queue*, QueueKeys> byQueue_;
    std::atomic<bool> loopStopRequested_{false};
};

}  // namespace dispatch::detail
