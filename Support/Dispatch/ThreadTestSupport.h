#pragma once

// Helpers for the dispatch tests that use real threads. Every wait is bounded, so that a fault fails
// the test instead of hanging it; nothing here sleeps to make time pass.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace dispatch::testing {

inline constexpr auto kBound = std::chrono::seconds(20);

class Latch {
public:
    explicit Latch(int count) : count_(count) {}
    void countDown() {
        std::lock_guard lock(mutex_);
        if (--count_ <= 0) {
            cv_.notify_all();
        }
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, kBound, [this] { return count_ <= 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int count_;
};

// The threads of this process as the kernel counts them (a detached thread is gone only once it
// has really ended).
inline std::size_t processThreadCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        ++count;
    }
    return count;
}

// Waits (bounded, without sleeping) until `condition` holds; true if it did.
inline bool eventually(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kBound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// Runs `rescue` on its own thread if the test has not dismissed it within the bound: it ends a wait
// that a fault would make endless (a run loop nobody stops), so the test can fail instead of hang.
class Watchdog {
public:
    explicit Watchdog(std::function<void()> rescue)
        : thread_([this, rescue = std::move(rescue)] {
              std::unique_lock lock(mutex_);
              if (!cv_.wait_for(lock, kBound, [this] { return dismissed_; })) {
                  fired_ = true;
                  lock.unlock();
                  rescue();
              }
          }) {}
    ~Watchdog() {
        dismiss();
        thread_.join();
    }
    void dismiss() {
        std::lock_guard lock(mutex_);
        dismissed_ = true;
        cv_.notify_all();
    }
    bool fired() {
        std::lock_guard lock(mutex_);
        return fired_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool dismissed_ = false;
    bool fired_ = false;
    std::thread thread_;
};

}  // namespace dispatch::testing
