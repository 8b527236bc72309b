#pragma once

#include <cstddef>
#include <memory>

#include "Support/Rx/Observable.h"
#include "Support/Rx/SubjectCore.h"

namespace rx {

// Replays the last `bufferSize` values (or all of them) to each new observer, then passes on later
// events. After a terminal event, later observers receive the buffer and then that event.
// Thread-safe; copies share one subject.
template <class T>
class ReplaySubject {
public:
    using Element = T;

    static ReplaySubject create(std::size_t bufferSize) { return ReplaySubject(bufferSize); }
    static ReplaySubject createUnbounded() { return ReplaySubject(detail::SubjectCore<T>::unbounded); }

    void onNext(const T& value) const { core_->on(detail::Event<T>::next(value)); }
    void onError(const Error& error) const { core_->on(detail::Event<T>::failure(error)); }
    void onCompleted() const { core_->on(detail::Event<T>::completed()); }

    Observable<T> asObservable() const {
        return Observable<T>::create(
            [core = core_](const Observer<T>& observer) { return core->subscribe(observer); });
    }
    bool hasObservers() const { return core_->hasObservers(); }

private:
    explicit ReplaySubject(std::size_t bufferSize)
        : core_(std::make_shared<detail::SubjectCore<T>>(bufferSize, true)) {}

    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
