#pragma once

#include <memory>

#include "Support/Rx/Subject.h"

namespace rx {

// Passes each event to the observers subscribed at that moment; replays nothing. After a terminal
// event, later observers receive only that event. Thread-safe: events sent from several threads reach
// every observer one at a time, in the same order for all. Copies share one subject.
template <class T>
class PublishSubject : public detail::Subject<T> {
public:
    PublishSubject() : detail::Subject<T>(std::make_shared<detail::SubjectCore<T>>(0, false)) {}
};

}  // namespace rx
