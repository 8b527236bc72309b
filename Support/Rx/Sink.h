#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Support/Rx/Disposable.h"
#include "Support/Rx/Error.h"

namespace rx {

// What a subscriber wants to hear. Every member may be empty. onDisposed runs once when the
// subscription ends, after a terminal event or on dispose().
template <class T>
struct Handlers {
    std::function<void(const T&)> onNext{};
    std::function<void(const Error&)> onError{};
    std::function<void()> onCompleted{};
    std::function<void()> onDisposed{};
};

namespace detail {

template <class T>
struct Event {
    enum class Kind : unsigned char { next, error, completed };

    static Event next(T value) { return Event{Kind::next, std::move(value), nullptr}; }
    static Event failure(Error error) { return Event{Kind::error, std::nullopt, std::move(error)}; }
    static Event completed() { return Event{Kind::completed, std::nullopt, nullptr}; }
    bool isTerminal() const { return kind != Kind::next; }

    Kind kind;
    std::optional<T> value;
    Error error;
};

// The receiving end of one subscription: everything a subscriber is told goes through its sink.
//
// - Events are serialised: whichever thread finds the sink idle delivers, and events arriving
//   meanwhile (from other threads, or re-entrantly from the handler itself) are queued and delivered
//   by that thread in order. No lock is held while a handler runs.
// - After a terminal event the sink takes no more events, disposes its upstream and lets go of its
//   handlers.
// - dispose() never blocks. Once it returns, no further event is delivered; disposing on the thread
//   that delivers (the usual case: a subscription observed on the main thread and ended there) is
//   exact. When another thread is in the middle of delivering at that moment, that one handler call
//   may still finish (so handlers capture what they use by value or weakly, never a stack variable
//   of the disposing code), and tearing down the upstream may complete on that thread a moment later;
//   nothing after that call starts. (Waiting for it instead would stall the disposing
//   thread behind the handler, and deadlock when the handler itself waits for that thread, as a
//   background read that hands a failure synchronously to the main queue does.)
class SinkCore : public DisposableImpl {
public:
    // `downstream`: for a sink inside an operator, the sink it feeds. Once that one is disposed this
    // one counts as disposed too, even before the operator has stored its subscription, so a source
    // that produces synchronously while being subscribed stops as soon as nobody wants more.
    explicit SinkCore(std::shared_ptr<const SinkCore> downstream) : downstream_(std::move(downstream)) {}

    void dispose() final;
    bool isDisposed() const final {
        return disposed_.load(std::memory_order_acquire) || (downstream_ && downstream_->isDisposed());
    }

    // The subscription feeding this sink; disposed at once if the sink is already done.
    void setUpstream(Disposable upstream);

protected:
    // With mutex_ held: claims delivery. False when another thread delivers or the sink is disposed.
    bool beginDeliveryLocked();
    // With mutex_ held, by the delivering thread, once nothing is queued.
    void endDeliveryLocked();
    // By the delivering thread when it stops because the sink was disposed (no lock held).
    void endDeliveryDisposed();
    // Ends delivery after a handler threw; the exception continues to the emitter.
    void abandonDelivery() noexcept;

    bool acceptsLocked() const { return !stopped_ && !isDisposed(); }
    void stopLocked() { stopped_ = true; }

    virtual void clearQueueLocked() = 0;
    // Drops the handlers; called once, when no delivery is running.
    virtual void releaseHandlers() = 0;

    mutable std::mutex mutex_;

private:
    bool claimReleaseLocked();

    const std::shared_ptr<const SinkCore> downstream_;
    std::atomic<bool> disposed_{false};
    bool delivering_ = false;
    bool stopped_ = false;
    bool released_ = false;
    Disposable upstream_;
};

template <class T>
class Sink final : public SinkCore {
public:
    explicit Sink(Handlers<T> handlers, std::shared_ptr<const SinkCore> downstream = nullptr)
        : SinkCore(std::move(downstream)), handlers_(std::move(handlers)) {}

    void onNext(const T& value) {
        bool direct = false;
        {
            std::lock_guard lock(mutex_);
            if (!acceptsLocked()) {
                return;
            }
            if (!queue_.empty() || !beginDeliveryLocked()) {
                queue_.push_back(Event<T>::next(value));
                if (!beginDeliveryLocked()) {
                    return;
                }
            } else {
                direct = true;
            }
        }
        deliverAndDrain(direct ? &value : nullptr);
    }
    void onError(const Error& error) {
        post(Event<T>::failure(error));
        drain();
    }
    void onCompleted() {
        post(Event<T>::completed());
        drain();
    }

    // Queues an event without delivering it, so that an emitter can order events under a lock of its
    // own and deliver (drain) after releasing it.
    void post(Event<T> event) {
        std::lock_guard lock(mutex_);
        if (!acceptsLocked()) {
            return;
        }
        if (event.isTerminal()) {
            stopLocked();
        }
        queue_.push_back(std::move(event));
    }
    // Delivers what is queued, unless another thread is delivering already (it will pick it up).
    void drain() {
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty() || !beginDeliveryLocked()) {
                return;
            }
        }
        deliverAndDrain(nullptr);
    }

private:
    // Runs with delivery claimed by this thread.
    void deliverAndDrain(const T* first) {
        try {
            if (first != nullptr && handlers_.onNext) {
                handlers_.onNext(*first);
            }
            std::vector<Event<T>> batch;
            for (;;) {
                {
                    std::lock_guard lock(mutex_);
                    if (isDisposed()) {
                        break;
                    }
                    if (queue_.empty()) {
                        endDeliveryLocked();
                        return;
                    }
                    batch.swap(queue_);
                }
                for (Event<T>& event : batch) {
                    if (isDisposed()) {
                        break;
                    }
                    deliver(event);
                }
                batch.clear();
            }
        } catch (...) {
            abandonDelivery();
            throw;
        }
        dispose();  // no-op unless it was the downstream sink that went away
        endDeliveryDisposed();
    }

    void deliver(Event<T>& event) {
        switch (event.kind) {
            case Event<T>::Kind::next:
                if (handlers_.onNext) {
                    handlers_.onNext(*event.value);
                }
                break;
            case Event<T>::Kind::error:
                if (handlers_.onError) {
                    handlers_.onError(event.error);
                }
                dispose();
                break;
            case Event<T>::Kind::completed:
                if (handlers_.onCompleted) {
                    handlers_.onCompleted();
                }
                dispose();
                break;
        }
    }

    void clearQueueLocked() override { queue_.clear(); }

    void releaseHandlers() override {
        Handlers<T> handlers = std::move(handlers_);
        handlers_ = Handlers<T>();
        if (handlers.onDisposed) {
            handlers.onDisposed();
        }
    }

    std::vector<Event<T>> queue_;
    Handlers<T> handlers_;
};

}  // namespace detail
}  // namespace rx
