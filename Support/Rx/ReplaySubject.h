#pragma once

#include <cstddef>
#include <memory>

#include "Support/Rx/Subject.h"

namespace rx {

// Replays the last `bufferSize` values (or all of them) to each new observer, then passes on later
// events. After a terminal event, later observers receive the buffer and then that event.
// Thread-safe; copies share one subject.
template <class T>
class ReplaySubject : public detail::Subject<T> {
public:
    static ReplaySubject create(std::size_t bufferSize) { return ReplaySubject(bufferSize); }
    static ReplaySubject createUnbounded() { return ReplaySubject(detail::SubjectCore<T>::unbounded); }

private:
    explicit ReplaySubject(std::size_t bufferSize)
        : detail::Subject<T>(std::make_shared<detail::SubjectCore<T>>(bufferSize, true)) {}
};

}  // namespace rx
