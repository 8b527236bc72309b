#include "Support/Dispatch/Queue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "Support/Base/BrokenInvariant.h"
#include "Support/Dispatch/Backend.h"

namespace dispatch {

namespace {

std::atomic<std::thread::id>& mainThreadId() {
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}
// Captures the loading thread as the main thread before anything else runs.
[[maybe_unused]] const bool mainThreadCaptured = (mainThreadId(), true);

}  // namespace

void setMainThreadToCurrent() {
    mainThreadId().store(std::this_thread::get_id());
}

// Real-mode state: a queue admits either any number of ordinary blocks or one exclusive block
// (a barrier, or any block of a serial queue), strictly in submission order.
struct Queue::State {
    // A one-shot signal between the queue and a thread waiting in `sync`.
    struct Gate {
        std::mutex mutex;
        std::condition_variable cv;
        bool open = false;

        void signal() {
            std::lock_guard lock(mutex);
            open = true;
            cv.notify_all();
        }
        void wait() {
            detail::WorkerPool::shared().willBlock();
            {
                std::unique_lock lock(mutex);
                cv.wait(lock, [this] { return open; });
            }
            detail::WorkerPool::shared().didUnblock();
        }
    };

    struct Item {
        Work work;
        bool exclusive = false;
        std::shared_ptr<Gate> gate;  // set for `sync`: the waiting caller runs the block itself
    };

    std::mutex mutex;
    std::deque<Item> pending;
    int running = 0;
    bool exclusiveRunning = false;

    // Takes the items that may start now; the caller launches them outside the lock.
    std::vector<Item> admit() {
        std::vector<Item> started;
        while (!pending.empty()) {
            Item& next = pending.front();
            if (next.exclusive) {
                if (running > 0) {
                    break;
                }
                running = 1;
                exclusiveRunning = true;
                started.push_back(std::move(next));
                pending.pop_front();
                break;
            }
            if (exclusiveRunning) {
                break;
            }
            ++running;
            started.push_back(std::move(next));
            pending.pop_front();
        }
        return started;
    }
};

namespace {

void launch(const std::shared_ptr<Queue>& queue, std::vector<Queue::State::Item> items);

void finish(const std::shared_ptr<Queue>& queue, Queue::State& state, bool exclusive) {
    std::vector<Queue::State::Item> started;
    {
        std::lock_guard lock(state.mutex);
        --state.running;
        if (exclusive) {
            state.exclusiveRunning = false;
        }
        started = state.admit();
    }
    launch(queue, std::move(started));
}

// How many blocks of one queue a worker runs back to back before it hands the queue back to the
// pool. A burst of blocks (a serial queue, or barriers one after another) then costs the pool's
// lock and a thread hand-over once per turn instead of once per block, while other queues' blocks
// still find a worker after at most one turn.
constexpr int kBlocksPerTurn = 64;

// Runs `work` and then, on the same worker, the blocks of the queue that its end lets start, up to
// one turn; what it does not take goes to the pool (or, for a waiting `sync`, is let run).
void runTurn(const std::shared_ptr<Queue>& queue, Queue::State& state, Work work, bool exclusive) {
    for (int ran = 1;; ++ran) {
        {
            detail::CurrentQueueScope scope(queue.get());
            work();
        }
        work = nullptr;  // the block's captures go before the next block starts
        std::vector<Queue::State::Item> started;
        {
            std::lock_guard lock(state.mutex);
            --state.running;
            if (exclusive) {
                state.exclusiveRunning = false;
            }
            started = state.admit();
        }
        std::optional<Queue::State::Item> next;
        if (ran < kBlocksPerTurn) {
            auto own = std::find_if(started.begin(), started.end(),
                                    [](const Queue::State::Item& item) { return !item.gate; });
            if (own != started.end()) {
                next = std::move(*own);
                started.erase(own);
            }
        }
        launch(queue, std::move(started));
        if (!next) {
            return;
        }
        work = std::move(next->work);
        exclusive = next->exclusive;
    }
}

void launch(const std::shared_ptr<Queue>& queue, std::vector<Queue::State::Item> items) {
    for (auto& item : items) {
        if (item.gate) {
            item.gate->signal();
            continue;
        }
        detail::WorkerPool::shared().submit(
            [queue, work = std::move(item.work), exclusive = item.exclusive, state = &queueState(*queue)]() mutable {
                runTurn(queue, *state, std::move(work), exclusive);
            });
    }
}

}  // namespace

Queue::Queue(std::string label, QoS qos, Kind kind)
    : label_(std::move(label)), qos_(qos), kind_(kind), state_(std::make_unique<State>()) {}

Queue::~Queue() = default;

std::shared_ptr<Queue> Queue::serial(std::string label, QoS qos) {
    return std::shared_ptr<Queue>(new Queue(std::move(label), qos, Kind::serial));
}

std::shared_ptr<Queue> Queue::concurrent(std::string label, QoS qos) {
    return std::shared_ptr<Queue>(new Queue(std::move(label), qos, Kind::concurrent));
}

std::shared_ptr<Queue> Queue::main() {
    static auto* queue =
        new std::shared_ptr<Queue>(new Queue("com.velmar.main-thread", QoS::userInteractive, Kind::main));
    return *queue;
}

std::shared_ptr<Queue> Queue::global(QoS qos) {
    static auto* queues = new std::array<std::shared_ptr<Queue>, 5>{
        std::shared_ptr<Queue>(new Queue("global.background", QoS::background, Kind::concurrent)),
        std::shared_ptr<Queue>(new Queue("global.utility", QoS::utility, Kind::concurrent)),
        std::shared_ptr<Queue>(new Queue("global.default", QoS::default_, Kind::concurrent)),
        std::shared_ptr<Queue>(new Queue("global.user-initiated", QoS::userInitiated, Kind::concurrent)),
        std::shared_ptr<Queue>(new Queue("global.user-interactive", QoS::userInteractive, Kind::concurrent)),
    };
    return (*queues)[static_cast<std::size_t>(qos)];
}

bool Queue::isCurrent() const {
    return detail::isOnQueue(this);
}

void Queue::async(Work work, bool barrier) {
    auto self = shared_from_this();
    if (detail::Agenda::shared().active()) {
        detail::Agenda::shared().add(self, detail::Agenda::shared().now(), std::move(work));
        return;
    }
    if (kind_ == Kind::main) {
        detail::MainLoop::shared().post([self, work = std::move(work)] {
            detail::CurrentQueueScope scope(self.get());
            work();
        });
        return;
    }
    std::vector<State::Item> started;
    {
        std::lock_guard lock(state_->mutex);
        state_->pending.push_back({std::move(work), barrier || kind_ == Kind::serial, nullptr});
        started = state_->admit();
    }
    launch(self, std::move(started));
}

void Queue::asyncAfter(TimePoint deadline, Work work) {
    auto self = shared_from_this();
    if (detail::Agenda::shared().active()) {
        detail::Agenda::shared().add(self, deadline, std::move(work));
        return;
    }
    detail::DelayedWork::shared().add(
        deadline, [self, work = std::move(work)]() mutable { self->async(std::move(work)); });
}

void Queue::sync(const Work& work, bool barrier) {
    if (barrier && kind_ == Kind::concurrent && isCurrent()) {
        // The block that asks is still running on this queue, so the barrier cannot run alone:
        // running it in place would put a writer beside readers.
        base::stopOnBrokenInvariant("dispatch: a barrier sync onto \"" + label_ +
                                    "\" from inside one of its own blocks can never run alone");
    }
    if (detail::Agenda::shared().active()) {
        // As with real threads: the main queue from the main thread runs in place, before the
        // main-queue blocks still waiting.
        if (!isCurrent() && !(kind_ == Kind::main && isMainThread())) {
            detail::Agenda::shared().drainQueue(this);
        }
        detail::CurrentQueueScope scope(this);
        work();
        return;
    }
    // Re-entering a queue from its own block would wait for itself forever; run it in place (a
    // serial block or an ordinary concurrent one: the running block already covers it).
    if (isCurrent() || (kind_ == Kind::main && isMainThread())) {
        detail::CurrentQueueScope scope(this);
        work();
        return;
    }
    if (kind_ == Kind::main) {
        auto done = std::make_shared<State::Gate>();
        detail::MainLoop::shared().post([this, &work, done] {
            {
                detail::CurrentQueueScope scope(this);
                work();
            }
            done->signal();
        });
        done->wait();
        return;
    }
    auto self = shared_from_this();
    auto gate = std::make_shared<State::Gate>();
    const bool exclusive = barrier || kind_ == Kind::serial;
    std::vector<State::Item> started;
    {
        std::lock_guard lock(state_->mutex);
        state_->pending.push_back({nullptr, exclusive, gate});
        started = state_->admit();
    }
    launch(self, std::move(started));
    gate->wait();
    struct Finish {
        const std::shared_ptr<Queue>& queue;
        bool exclusive;
        ~Finish() { finish(queue, queueState(*queue), exclusive); }
    } finishOnExit{self, exclusive};
    detail::CurrentQueueScope scope(this);
    work();
}

Queue::State& queueState(Queue& queue) {
    return *queue.state_;
}

bool isMainThread() {
    if (detail::Agenda::shared().active()) {
        const Queue* current = detail::currentQueue();
        return current == nullptr || current->kind() == Queue::Kind::main;
    }
    return std::this_thread::get_id() == mainThreadId().load();
}

std::string currentQueueLabel() {
    const Queue* current = detail::currentQueue();
    return current ? current->label() : std::string();
}

}  // namespace dispatch
