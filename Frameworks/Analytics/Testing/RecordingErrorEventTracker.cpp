/*
 * Keeps error events with the message, code and user info read on arrival, behind one mutex shared
 * by track(), clear() and the snapshot readers.
 */
#include "Frameworks/Analytics/Testing/RecordingErrorEventTracker.h"

#include <utility>

namespace analytics {

void RecordingErrorEventTracker::track(std::shared_ptr<const ErrorEvent> errorEvent) {
    if (!errorEvent) {
        return;
    }
    // Read before mutex_ is taken, so the event's own methods do not run under the lock. Of two
    // concurrent calls, the one that gets the lock first is stored first.
    Record record{errorEvent, errorEvent->message(), errorEvent->code(), errorEvent->userInfo()};
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
}

std::vector<RecordingErrorEventTracker::Record> RecordingErrorEventTracker::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::shared_ptr<const ErrorEvent>> RecordingErrorEventTracker::events() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<const ErrorEvent>> events;
    events.reserve(records_.size());
    for (const auto& record : records_) {
        events.push_back(record.event);
    }
    return events;
}

std::size_t RecordingErrorEventTracker::count() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

void RecordingErrorEventTracker::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace analytics
