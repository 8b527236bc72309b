#pragma once

#include <memory>
#include <utility>

#include "Support/Rx/Sink.h"

namespace rx {

// The emitting side of one subscription, as handed to the body of Observable::create. Copies refer to
// the same subscription. It may be called from any thread; events are serialised, and nothing is
// delivered after a terminal event or after the subscription was disposed (check isDisposed() to stop
// producing early).
template <class T>
class Observer {
public:
    explicit Observer(std::shared_ptr<detail::Sink<T>> sink) : sink_(std::move(sink)) {}

    void onNext(const T& value) const {
        auto sink = sink_;  // the call may drop the last other reference to this observer
        sink->onNext(value);
    }
    void onError(const Error& error) const {
        auto sink = sink_;
        sink->onError(error);
    }
    void onCompleted() const {
        auto sink = sink_;
        sink->onCompleted();
    }
    bool isDisposed() const { return sink_->isDisposed(); }

    // For operators that order events under a lock of their own (post, then drain after unlocking).
    detail::Sink<T>& sink() const { return *sink_; }
    const std::shared_ptr<detail::Sink<T>>& sinkRef() const { return sink_; }

private:
    std::shared_ptr<detail::Sink<T>> sink_;
};

// Anything that takes a stream's events: observers, subjects, binders.
template <class O, class T>
concept ObserverOf = requires(const O& observer, const T& value, const Error& error) {
    observer.onNext(value);
    observer.onError(error);
    observer.onCompleted();
};

}  // namespace rx
