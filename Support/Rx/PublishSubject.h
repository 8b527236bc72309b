#pragma once

#include <memory>

#include "Support/Rx/Observable.h"
#include "Support/Rx/SubjectCore.h"

namespace rx {

// Passes each event to the observers subscribed at that moment; replays nothing. After a terminal
// event, later observers receive only that event. Thread-safe: events sent from several threads reach
// every observer one at a time, in the same order for all. Copies share one subject.
template <class T>
class PublishSubject {
public:
    using Element = T;

    PublishSubject() : core_(std::make_shared<detail::SubjectCore<T>>(0, false)) {}

    void onNext(const T& value) const { core_->on(detail::Event<T>::next(value)); }
    void onError(const Error& error) const { core_->on(detail::Event<T>::failure(error)); }
    void onCompleted() const { core_->on(detail::Event<T>::completed()); }

    Observable<T> asObservable() const {
        return Observable<T>::create(
            [core = core_](const Observer<T>& observer) { return core->subscribe(observer); });
    }
    bool hasObservers() const { return core_->hasObservers(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
