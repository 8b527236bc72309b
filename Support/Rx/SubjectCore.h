#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "Support/Rx/Disposable.h"
#include "Support/Rx/Observer.h"

namespace rx::detail {

// The multicasting part shared by the subjects and by share(): a list of observers, a replay buffer
// and the terminal state. Events are queued to every observer under the lock, so all observers see one
// order, and delivered after it is released (the caller drains the returned sinks).
template <class T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    using SinkRef = std::shared_ptr<Sink<T>>;
    using Batch = std::vector<Observer<T>>;
    static constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

    // `replayLimit` values are kept for new observers (0: none). `replayAfterTerminal`: a later observer
    // still receives the buffer before the terminal event (replay subjects) or only the terminal event.
    SubjectCore(std::size_t replayLimit, bool replayAfterTerminal)
        : replayLimit_(replayLimit), replayAfterTerminal_(replayAfterTerminal) {}

    Disposable subscribe(const Observer<T>& observer, Batch& toDrain) {
        std::lock_guard lock(mutex_);
        if (!terminal_ || replayAfterTerminal_) {
            for (const T& value : buffer_) {
                observer.sink().post(Event<T>::next(value));
            }
        }
        toDrain.push_back(observer);
        if (terminal_) {
            observer.sink().post(*terminal_);
            return Disposable();
        }
        const std::uint64_t key = ++lastKey_;
        observers_.emplace_back(key, observer);
        std::weak_ptr<SubjectCore> weakSelf = this->shared_from_this();
        return Disposables::create([weakSelf, key] {
            if (auto self = weakSelf.lock()) {
                self->remove(key);
            }
        });
    }

    void post(const Event<T>& event, Batch& toDrain) {
        std::lock_guard lock(mutex_);
        if (terminal_) {
            return;
        }
        if (event.isTerminal()) {
            terminal_ = event;
        } else if (replayLimit_ > 0) {
            if (buffer_.size() == replayLimit_) {
                buffer_.erase(buffer_.begin());
            }
            buffer_.push_back(*event.value);
        }
        toDrain.reserve(toDrain.size() + observers_.size());
        for (auto& entry : observers_) {
            entry.second.sink().post(event);
            toDrain.push_back(entry.second);
        }
        if (terminal_) {
            observers_.clear();
        }
    }

    static void drain(const Batch& batch) {
        for (const Observer<T>& observer : batch) {
            observer.sink().drain();
        }
    }

    void on(const Event<T>& event) {
        Batch batch;
        post(event, batch);
        drain(batch);
    }

    Disposable subscribe(const Observer<T>& observer) {
        Batch batch;
        Disposable subscription = subscribe(observer, batch);
        drain(batch);
        return subscription;
    }

    bool hasObservers() const {
        std::lock_guard lock(mutex_);
        return !observers_.empty();
    }
    bool isTerminated() const {
        std::lock_guard lock(mutex_);
        return terminal_.has_value();
    }
    std::optional<T> latest() const {
        std::lock_guard lock(mutex_);
        if (buffer_.empty()) {
            return std::nullopt;
        }
        return buffer_.back();
    }

private:
    void remove(std::uint64_t key) {
        std::optional<Observer<T>> removed;  // released outside the lock
        std::lock_guard lock(mutex_);
        for (auto it = observers_.begin(); it != observers_.end(); ++it) {
            if (it->first == key) {
                removed.emplace(std::move(it->second));
                observers_.erase(it);
                break;
            }
        }
    }

    mutable std::mutex mutex_;
    const std::size_t replayLimit_;
    const bool replayAfterTerminal_;
    std::vector<T> buffer_;
    std::optional<Event<T>> terminal_;
    std::vector<std::pair<std::uint64_t, Observer<T>>> observers_;
    std::uint64_t lastKey_ = 0;
};

}  // namespace rx::detail
