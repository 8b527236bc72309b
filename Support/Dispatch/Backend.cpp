#include "Support/Dispatch/Backend.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace dispatch::detail {

namespace {
thread_local std::vector<const Queue*> currentQueues;
std::atomic<bool> agendaActive{false};
}  // namespace

CurrentQueueScope::CurrentQueueScope(const Queue* queue) { currentQueues.push_back(queue); }
CurrentQueueScope::~CurrentQueueScope() { currentQueues.pop_back(); }

const Queue* currentQueue() { return currentQueues.empty() ? nullptr : currentQueues.back(); }

bool isOnQueue(const Queue* queue) {
    return std::find(currentQueues.begin(), currentQueues.end(), queue) != currentQueues.end();
}

// --- WorkerPool -------------------------------------------------------------------------------

WorkerPool& WorkerPool::shared() {
    // Never destroyed: worker threads may outlive static destruction at process exit.
    static auto* pool = new WorkerPool();
    return *pool;
}

WorkerPool::WorkerPool() { baseThreads_ = std::clamp(std::thread::hardware_concurrency(), 2u, 16u); }

void WorkerPool::submit(std::function<void()> job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (idle_ == 0 && threads_ < baseThreads_ + blocked_) {
        spawnLocked();
    }
    cv_.notify_one();
}

void WorkerPool::willBlock() {
    std::lock_guard lock(mutex_);
    ++blocked_;
    if (!jobs_.empty() && idle_ == 0) {
        spawnLocked();
    }
}

void WorkerPool::didUnblock() {
    std::lock_guard lock(mutex_);
    --blocked_;
}

void WorkerPool::spawnLocked() {
    ++threads_;
    std::thread([this] { loop(); }).detach();
}

void WorkerPool::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        cv_.wait(lock, [this] { return !jobs_.empty(); });
        --idle_;
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;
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
        lock.unlock();
        submit();
        submit = nullptr;
        lock.lock();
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
    stopRequested_ = false;
    for (;;) {
        if (stopRequested_) {
            break;
        }
        if (inbox_.empty()) {
            if (deadline) {
                auto realNow = TimePoint(std::chrono::steady_clock::now().time_since_epoch());
                if (realNow >= *deadline) {
                    break;
                }
                cv_.wait_for(lock, *deadline - realNow);
            } else {
                cv_.wait(lock);
            }
            continue;
        }
        auto work = std::move(inbox_.front());
        inbox_.pop_front();
        lock.unlock();
        work();
        work = nullptr;
        lock.lock();
    }
    stopRequested_ = false;
    running_ = false;
}

void MainLoop::stop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    cv_.notify_all();
}

bool MainLoop::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

std::size_t MainLoop::pending() {
    std::lock_guard lock(mutex_);
    return inbox_.size();
}

// --- Agenda -----------------------------------------------------------------------------------

Agenda& Agenda::shared() {
    static auto* agenda = new Agenda();
    return *agenda;
}

bool Agenda::active() const { return agendaActive.load(std::memory_order_acquire); }

void Agenda::activate() {
    std::lock_guard lock(mutex_);
    if (active_) {
        std::fputs("dispatch: a DeterministicScope is already active\n", stderr);
        std::abort();
    }
    active_ = true;
    now_ = kVirtualEpoch;
    sequence_ = 0;
    agendaActive.store(true, std::memory_order_release);
}

void Agenda::deactivate() {
    std::map<Key, Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(entries_);
        active_ = false;
        agendaActive.store(false, std::memory_order_release);
    }
    // Closures are destroyed outside the lock: their captures may submit or release queues.
    dropped.clear();
}

TimePoint Agenda::now() {
    std::lock_guard lock(mutex_);
    return now_;
}

void Agenda::add(const std::shared_ptr<Queue>& queue, TimePoint deadline, std::function<void()> work) {
    std::lock_guard lock(mutex_);
    entries_.emplace(Key{std::max(deadline, now_), sequence_++}, Entry{queue, std::move(work)});
}

bool Agenda::popDue(TimePoint limit, Entry& out, const Queue* onlyQueue) {
    std::lock_guard lock(mutex_);
    for (auto it = entries_.begin(); it != entries_.end() && it->first.first <= limit; ++it) {
        if (onlyQueue == nullptr || it->second.queue.get() == onlyQueue) {
            out = std::move(it->second);
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

void Agenda::runEntry(Entry& entry) {
    {
        CurrentQueueScope scope(entry.queue.get());
        entry.work();
    }
    entry = Entry{};
}

void Agenda::drainQueue(const Queue* queue) {
    Entry entry;
    while (popDue(now(), entry, queue)) {
        runEntry(entry);
    }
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
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [this](const auto& e) { return e.first.first > now_; }));
}

}  // namespace dispatch::detail
