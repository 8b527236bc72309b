#pragma once

#include <memory>
#include <utility>

#include "Support/Rx/Subject.h"

namespace rx {

// Holds a current value (seeded at construction): each new observer receives it first, then every
// later event. After a terminal event, later observers receive only that event. Thread-safe; copies
// share one subject.
template <class T>
class BehaviorSubject : public detail::Subject<T> {
public:
    explicit BehaviorSubject(T initial)
        : detail::Subject<T>(std::make_shared<detail::SubjectCore<T>>(1, false)) {
        this->core()->on(detail::Event<T>::next(std::move(initial)));
    }

    // The latest value (still the last one after a terminal event).
    T value() const { return *this->core()->latest(); }
};

}  // namespace rx
