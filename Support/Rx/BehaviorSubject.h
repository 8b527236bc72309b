#pragma once

#include <memory>
#include <utility>

#include "Support/Rx/Observable.h"
#include "Support/Rx/SubjectCore.h"

namespace rx {

// Holds a current value (seeded at construction): each new observer receives it first, then every
// later event. After a terminal event, later observers receive only that event. Thread-safe; copies
// share one subject.
template <class T>
class BehaviorSubject {
public:
    using Element = T;

    explicit BehaviorSubject(T initial) : core_(std::make_shared<detail::SubjectCore<T>>(1, false)) {
        core_->on(detail::Event<T>::next(std::move(initial)));
    }

    void onNext(const T& value) const { core_->on(detail::Event<T>::next(value)); }
    void onError(const Error& error) const { core_->on(detail::Event<T>::failure(error)); }
    void onCompleted() const { core_->on(detail::Event<T>::completed()); }

    // The latest value (still the last one after a terminal event).
    T value() const { return *core_->latest(); }

    Observable<T> asObservable() const {
        return Observable<T>::create(
            [core = core_](const Observer<T>& observer) { return core->subscribe(observer); });
    }
    bool hasObservers() const { return core_->hasObservers(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
