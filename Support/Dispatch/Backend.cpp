#include "Support/Dispatch/Backend.h"

#include <algorithm>
#include <atomic>

#include "Support/Base/BrokenInvariant.h"
#include "Support/Dispatch/IdleWatch.h"
#include "Support/Dispatch/WorkDue.h"

namespace dispatch::detail {

namespace {
thread_local const CurrentQueueScope* innermostScope = nullptr;
thread_local bool onPoolWorker = false;
std::atomic<bool> agendaActive{false};
}  // namespace

CurrentQueueScope::CurrentQueueScope(const Queue* queue) : queue_(queue), outer_(innermostScope) {
    innermostScope = this;
}
CurrentQueueScope::~CurrentQueueScope() {
    innermostScope = outer_;
}

const Queue* currentQueue() {
    return innermostScope ? innermostScope->queue_ : nullptr;
}

bool isOnQueue(const Queue* queue) {
    for (const auto* scope = innermostScope; scope != nullptr; scope = scope->outer_) {
        if (scope->queue_ == queue) {
            return true;
        }
    }
    return false;
}

// --- WorkerPool -------------------------------------------------------------------------------

WorkerPool& WorkerPool::shared() {
    // Never destroyed: worker threads may outlive static destruction at process exit.
    static auto* pool = new WorkerPool();
    return *pool;
}

WorkerPool::WorkerPool() {
    limit_ = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
}

void WorkerPool::submit(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ++submitted_;
    spawnIfNeededLocked();
    cv_.notify_one();
}

void WorkerPool::willBlock() {
    if (!onPoolWorker) {
        return;
    }
    std::lock_guard lock(mutex_);
    ++blocked_;
    spawnIfNeededLocked();
}

void WorkerPool::didUnblock() {
    if (!onPoolWorker) {
        return;
    }
    std::lock_guard lock(mutex_);
    --blocked_;
    if (tooManyLocked() && idle_ > 0) {
        cv_.notify_one();  // an idle worker is now one too many: let it leave
    }
}

unsigned WorkerPool::threadCount() {
    std::lock_guard lock(mutex_);
    return threads_;
}

std::uint64_t WorkerPool::submittedCount() {
    std::lock_guard lock(mutex_);
    return submitted_;
}

bool WorkerPool::busy() {
    std::lock_guard lock(mutex_);
    // A worker that is neither idle nor the caller runs a job (or is on its way to the next).
    return !jobs_.empty() || threads_ > idle_ + (onPoolWorker ? 1u : 0u);
}

// The one place that starts workers: when jobs wait that no idle worker will take, and fewer
// than `limit_` workers are running (not blocked).
void WorkerPool::spawnIfNeededLocked() {
    if (jobs_.size() > idle_ && threads_ - blocked_ < limit_) {
        ++threads_;
        std::thread([this] { loop(); }).detach();
    }
}

void WorkerPool::loop() {
    onPoolWorker = true;
    std::unique_lock lock(mutex_);
    for (;;) {
        while (jobs_.empty()) {
            if (tooManyLocked()) {
                --threads_;
                return;
            }
            ++idle_;
            cv_.wait(lock);
            --idle_;
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        {
            RunningBlock running;
            job();
            job = nullptr;
        }
        lock.lock();
    }
}

// --- DelayedWork ------------------------------------------------------------------------------

DelayedWork& DelayedWork::shared() {
    static auto* delayed = new DelayedWork();
    return *delayed;
}

DelayedWork::DelayedWork() {
    std::thread([this] { loop(); }).detach();
}

void DelayedWork::add(TimePoint deadline, std::function<void()> submit) {
    std::lock_guard lock(mutex_);
    items_.emplace(deadline, std::move(submit));
    cv_.notify_one();
}

bool DelayedWork::hasDue(TimePoint now) {
    std::lock_guard lock(mutex_);
    return handing_ || (!items_.empty() && items_.begin()->first <= now);
}

void DelayedWork::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (items_.empty()) {
            cv_.wait(lock);
            continue;
        }
        auto first = items_.begin();
        auto realNow = TimePoint(std::chrono::steady_clock::now().time_since_epoch());
        if (first->first > realNow) {
            cv_.wait_for(lock, first->first - realNow);
            continue;
        }
        auto submit = std::move(first->second);
        items_.erase(first);
        handing_ = true;  // on its way to its queue: still due
        lock.unlock();
        submit();
        submit = nullptr;
        lock.lock();
        handing_ = false;
    }
}

// --- MainLoop ---------------------------------------------------------------------------------

MainLoop& MainLoop::shared() {
    static auto* loop = new MainLoop();
    return *loop;
}

void MainLoop::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    inbox_.push_back(std::move(work));
    cv_.notify_all();
}

void MainLoop::run(std::optional<TimePoint> deadline) {
    std::unique_lock lock(mutex_);
    running_ = true;
    // A stop that came before this run is kept: it ends this run at once.
    std::size_t backlog = inbox_.size();
    auto beforeDeadline = [&] {
        return !deadline || TimePoint(std::chrono::steady_clock::now().time_since_epoch()) < *deadline;
    };
    for (;;) {
        if (stopRequested_) {
            break;
        }
        if (!inbox_.empty()) {
            // The deadline is checked between blocks, so a steady stream of work cannot hold the
            // run past it; what was waiting when the run began runs regardless.
            if (backlog == 0 && !beforeDeadline()) {
                break;
            }
            backlog -= backlog > 0 ? 1 : 0;
            auto work = std::move(inbox_.front());
            inbox_.pop_front();
            lock.unlock();
            {
                RunningBlock running;
                work();
                work = nullptr;
            }
            lock.lock();
            continue;
        }
        if (!deadline) {
            cv_.wait(lock);
            continue;
        }
        auto realNow = TimePoint(std::chrono::steady_clock::now().time_since_epoch());
        if (realNow >= *deadline) {
            break;
        }
        cv_.wait_for(lock, *deadline - realNow);
    }
    stopRequested_ = false;
    running_ = false;
}

void MainLoop::stop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    cv_.notify_all();
}

bool MainLoop::hasWaiting() const {
    std::lock_guard lock(mutex_);
    return !inbox_.empty();
}

bool MainLoop::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

// --- Agenda -----------------------------------------------------------------------------------

Agenda& Agenda::shared() {
    static auto* agenda = new Agenda();
    return *agenda;
}

bool Agenda::active() const {
    return agendaActive.load(std::memory_order_acquire);
}

void Agenda::activate() {
    std::lock_guard lock(mutex_);
    if (active_) {
        base::stopOnBrokenInvariant("dispatch: a DeterministicScope is already active");
    }
    active_ = true;
    loopStopRequested_ = false;
    now_ = kVirtualEpoch;
    sequence_ = 0;
    agendaActive.store(true, std::memory_order_release);
}

void Agenda::deactivate() {
    std::map<Key, Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(entries_);
        byQueue_.clear();
        active_ = false;
        loopStopRequested_ = false;
        agendaActive.store(false, std::memory_order_release);
    }
    // Closures are destroyed outside the lock: their captures may submit or release queues.
    dropped.clear();
}

TimePoint Agenda::now() {
    std::lock_guard lock(mutex_);
    return now_;
}

bool Agenda::hasDue() {
    std::lock_guard lock(mutex_);
    return !entries_.empty() && entries_.begin()->first.first <= now_;
}

void Agenda::add(const std::shared_ptr<Queue>& queue, TimePoint deadline, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    const Key key{std::max(deadline, now_), sequence_++};
    auto& keys = byQueue_[queue.get()];
    keys.heap.push_back(key);
    std::push_heap(keys.heap.begin(), keys.heap.end(), std::greater<>());
    ++keys.pending;
    entries_.emplace(key, Entry{queue, std::move(work), &keys});
    if (keys.heap.size() > 2 * keys.pending + 64) {
        // Mostly keys of blocks that already ran: keep the pending ones only.
        std::erase_if(keys.heap, [this](const Key& candidate) { return !entries_.contains(candidate); });
        std::make_heap(keys.heap.begin(), keys.heap.end(), std::greater<>());
    }
}

bool Agenda::popDue(TimePoint limit, Entry& out, const Queue* onlyQueue, std::uint64_t beforeSequence) {
    std::lock_guard lock(mutex_);
    std::map<Key, Entry>::iterator it;
    if (onlyQueue == nullptr) {
        it = entries_.begin();
    } else {
        // Only the queue's first pending block can be the one: every block submitted at or after
        // `beforeSequence` is due no earlier than now, so it sorts after every older block that is
        // due by now.
        auto found = byQueue_.find(onlyQueue);
        if (found == byQueue_.end()) {
            return false;
        }
        auto& heap = found->second.heap;
        it = entries_.end();
        while (!heap.empty() && (it = entries_.find(heap.front())) == entries_.end()) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            heap.pop_back();
        }
    }
    if (it == entries_.end() || it->first.first > limit || it->first.second >= beforeSequence) {
        return false;
    }
    const Queue* queue = it->second.queue.get();
    QueueKeys* keys = it->second.keys;
    out = std::move(it->second);
    out.keys = nullptr;
    entries_.erase(it);
    if (keys != nullptr && --keys->pending == 0) {
        byQueue_.erase(queue);
    }
    return true;
}

void Agenda::runEntry(Entry& entry) {
    {
        RunningBlock running;
        CurrentQueueScope scope(entry.queue.get());
        entry.work();
    }
    entry = Entry{};
}

void Agenda::drainQueue(const Queue* queue) {
    // What the drained blocks submit comes after the `sync`, as with real threads, where those
    // blocks run (and submit) only once the `sync` is already waiting in the queue.
    std::uint64_t before = 0;
    {
        std::lock_guard lock(mutex_);
        before = sequence_;
    }
    Entry entry;
    while (popDue(now(), entry, queue, before)) {
        runEntry(entry);
    }
}

bool Agenda::runOneDue() {
    Entry entry;
    if (!popDue(now(), entry)) {
        return false;
    }
    runEntry(entry);
    return true;
}

bool Agenda::moveToNextDeadline(std::optional<TimePoint> limit) {
    std::lock_guard lock(mutex_);
    if (entries_.empty() || (limit && entries_.begin()->first.first > *limit)) {
        if (limit) {
            now_ = std::max(now_, *limit);
        }
        return false;
    }
    now_ = std::max(now_, entries_.begin()->first.first);
    return true;
}

std::size_t Agenda::runUntilIdle() {
    std::size_t count = 0;
    Entry entry;
    while (popDue(now(), entry)) {
        runEntry(entry);
        ++count;
    }
    return count;
}

std::size_t Agenda::advance(Duration by) {
    TimePoint target;
    {
        std::lock_guard lock(mutex_);
        target = now_ + by;
    }
    std::size_t count = runUntilIdle();
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (entries_.empty() || entries_.begin()->first.first > target) {
                now_ = std::max(now_, target);
                break;
            }
            now_ = std::max(now_, entries_.begin()->first.first);
        }
        count += runUntilIdle();
    }
    return count + runUntilIdle();
}

bool Agenda::runNextTimed() {
    {
        std::lock_guard lock(mutex_);
        if (entries_.empty()) {
            return false;
        }
        now_ = std::max(now_, entries_.begin()->first.first);
    }
    runUntilIdle();
    return true;
}

std::size_t Agenda::pendingTimedCount() {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::distance(entries_.upper_bound(Key{now_, UINT64_MAX}), entries_.end()));
}

}  // namespace dispatch::detail

namespace dispatch {

bool otherWorkDue() {
    if (detail::Agenda::shared().active()) {
        return detail::Agenda::shared().hasDue();
    }
    // Work moves from a due timer to a queue's worker and from a worker to the main run loop, each
    // still counted where it was until it is counted where it goes. Looked at in that order, work
    // that moves on while this looks is seen where it arrives; in the other order a worker could
    // post to the main loop and end between the two looks, and be seen in neither.
    const TimePoint realNow(std::chrono::steady_clock::now().time_since_epoch());
    return detail::DelayedWork::shared().hasDue(realNow) || detail::WorkerPool::shared().busy() ||
           detail::MainLoop::shared().hasWaiting();
}

}  // namespace dispatch
