/*
 * Keeps each tracked event together with its attributes and hands tests copies of that list. One
 * mutex guards the list; a reader holds it for its whole copy, so a snapshot contains complete
 * records and later calls do not change it.
 */
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"

#include <utility>

namespace analytics {

void RecordingAnalyticsEventTracker::track(std::shared_ptr<const AnalyticsEvent> event) {
    if (!event) {
        return;
    }
    // The attributes are read outside the lock: an event builds them itself and may take its time.
    Record record{event, event->attributes()};
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
}

std::vector<RecordingAnalyticsEventTracker::Record> RecordingAnalyticsEventTracker::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

// Copies pointers, not events, so what a test has fetched stays alive after clear().
// eventsOfType() filters such a copy without holding the lock.
std::vector<std::shared_ptr<const AnalyticsEvent>> RecordingAnalyticsEventTracker::events() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<const AnalyticsEvent>> events;
    events.reserve(records_.size());
    for (const auto& record : records_) {
        events.push_back(record.event);
    }
    return events;
}

std::vector<AnalyticsEventsAttributes> RecordingAnalyticsEventTracker::attributes() const {
    std::lock_guard lock(mutex_);
    std::vector<AnalyticsEventsAttributes> attributes;
    attributes.reserve(records_.size());
    for (const auto& record : records_) {
        attributes.push_back(record.attributes);
    }
    return attributes;
}

// Uses the names captured in track(), so the events are not asked again.
std::vector<std::string> RecordingAnalyticsEventTracker::names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    names.reserve(records_.size());
    for (const auto& record : records_) {
        names.push_back(record.attributes.name);
    }
    return names;
}

std::size_t RecordingAnalyticsEventTracker::count() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

void RecordingAnalyticsEventTracker::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace analytics
