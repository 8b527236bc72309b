#include "Support/Dispatch/IdleWatch.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Support/Base/BrokenInvariant.h"
#include "Support/Dispatch/Queue.h"

namespace dispatch {

struct IdleWatch::State {
    Duration quiet{};
    std::function<void()> onIdle;
    // Guards `lastSeen` and `stopped` (a look and a release may come from different threads).
    std::mutex mutex;
    // How many blocks had started when the watch last looked (counting the block that looked).
    std::uint64_t lastSeen = 0;
    bool stopped = false;
};

namespace {

std::atomic<std::uint64_t> idleWatchStarted{0};
std::atomic<int> idleWatchRunning{0};
// Set while the watch waits for work before it looks again: the next block to start takes it down
// and plans a look.
std::atomic<bool> idleWatchWaitsForWork{false};
std::mutex idleWatchCurrentMutex;
std::shared_ptr<IdleWatch::State> idleWatchCurrent;

void lookForQuiet(const std::weak_ptr<IdleWatch::State>& weak);
void startLooking();

void planLook(const std::shared_ptr<IdleWatch::State>& state) {
    Queue::main()->asyncAfter(state->quiet, [weak = std::weak_ptr<IdleWatch::State>(state)] { lookForQuiet(weak); });
}

// Runs as a main-queue block, so the main thread is free while it runs; the block itself is the
// one start and the one running block that are allowed.
void lookForQuiet(const std::weak_ptr<IdleWatch::State>& weak) {
    auto state = weak.lock();
    if (!state) {
        return;
    }
    {
        std::lock_guard lock(state->mutex);
        if (state->stopped) {
            return;
        }
        const std::uint64_t started = idleWatchStarted.load(std::memory_order_acquire);
        const bool quiet = started == state->lastSeen + 1 && idleWatchRunning.load(std::memory_order_acquire) <= 1;
        state->lastSeen = started;
        if (!quiet) {
            planLook(state);
            return;
        }
    }
    state->onIdle();
    idleWatchWaitsForWork.store(true, std::memory_order_release);
    // A block that started on another thread while `onIdle` ran found the watch still looking.
    std::uint64_t seen = 0;
    {
        std::lock_guard lock(state->mutex);
        seen = state->lastSeen;
    }
    if (idleWatchStarted.load(std::memory_order_acquire) != seen &&
        idleWatchWaitsForWork.exchange(false, std::memory_order_acq_rel)) {
        startLooking();
    }
}

void startLooking() {
    std::shared_ptr<IdleWatch::State> state;
    {
        std::lock_guard lock(idleWatchCurrentMutex);
        state = idleWatchCurrent;
    }
    if (!state) {
        return;
    }
    std::lock_guard lock(state->mutex);
    if (state->stopped) {
        return;
    }
    state->lastSeen = idleWatchStarted.load(std::memory_order_acquire);
    planLook(state);
}

}  // namespace

std::unique_ptr<IdleWatch> IdleWatch::start(Duration quiet, std::function<void()> onIdle) {
    auto state = std::make_shared<State>();
    state->quiet = quiet;
    state->onIdle = std::move(onIdle);
    {
        std::lock_guard lock(idleWatchCurrentMutex);
        if (idleWatchCurrent) {
            base::stopOnBrokenInvariant("dispatch: an IdleWatch is already watching");
        }
        idleWatchCurrent = state;
    }
    idleWatchWaitsForWork.store(true, std::memory_order_release);
    return std::unique_ptr<IdleWatch>(new IdleWatch(std::move(state)));
}

IdleWatch::IdleWatch(std::shared_ptr<State> state) : state_(std::move(state)) {}

IdleWatch::~IdleWatch() {
    idleWatchWaitsForWork.store(false, std::memory_order_release);
    {
        std::lock_guard lock(idleWatchCurrentMutex);
        idleWatchCurrent.reset();
    }
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
}

namespace detail {

void blockStarts() {
    idleWatchStarted.fetch_add(1, std::memory_order_acq_rel);
    idleWatchRunning.fetch_add(1, std::memory_order_acq_rel);
    // A plain load first: the exchange (a write every thread would contend on) only once per
    // quiet spell.
    if (idleWatchWaitsForWork.load(std::memory_order_relaxed) &&
        idleWatchWaitsForWork.exchange(false, std::memory_order_acq_rel)) {
        startLooking();
    }
}

void blockEnds() {
    idleWatchRunning.fetch_sub(1, std::memory_order_acq_rel);
}

}  // namespace detail

}  // namespace dispatch
