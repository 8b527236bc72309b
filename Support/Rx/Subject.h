#pragma once

#include <memory>
#include <utility>

#include "Support/Rx/Observable.h"
#include "Support/Rx/SubjectCore.h"

namespace rx::detail {

// What every subject offers: it takes events like an observer and hands them to the observers of
// its observable, through a core that all copies share. The subjects differ only in how they make
// the core (what it replays) and in what they add.
template <class T>
class Subject {
public:
    using Element = T;

    void onNext(const T& value) const { core_->on(Event<T>::next(value)); }
    void onError(const Error& error) const { core_->on(Event<T>::failure(error)); }
    void onCompleted() const { core_->on(Event<T>::completed()); }

    Observable<T> asObservable() const {
        return Observable<T>::create(
            [core = core_](const Observer<T>& observer) { return core->subscribe(observer); });
    }
    bool hasObservers() const { return core_->hasObservers(); }

protected:
    explicit Subject(std::shared_ptr<SubjectCore<T>> core) : core_(std::move(core)) {}

    const std::shared_ptr<SubjectCore<T>>& core() const { return core_; }

private:
    std::shared_ptr<SubjectCore<T>> core_;
};

}  // namespace rx::detail
