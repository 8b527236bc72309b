#pragma once

#include <mutex>

#include "Application/Switcher/MixedList/MixedListData.h"
#include "Support/Rx/ReplaySubject.h"
#include "Support/Rx/Single.h"

namespace velmar {

// The searchable data of the open switcher, for the tutorial: each value is a single-value stream
// of a list (retrieved when subscribed, or already at hand). One instance per process; the view
// model of a closed switcher empties it, so that its data is not replayed to later subscribers.
class DiscoverableDataSubject {
public:
    using Subject = rx::ReplaySubject<rx::Single<MixedListData>>;

    // The kind of subject the composition makes, and what an emptied one is: it keeps the last two.
    static Subject makeSubject() { return Subject::create(2); }

    explicit DiscoverableDataSubject(Subject subject = makeSubject()) : subject_(std::move(subject)) {}

    Subject subject() const {
        std::lock_guard lock(mutex_);
        return subject_;
    }
    void setSubject(Subject subject) {
        std::lock_guard lock(mutex_);
        subject_ = std::move(subject);
    }

private:
    mutable std::mutex mutex_;
    Subject subject_;
};

}  // namespace velmar
