#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Frameworks/Analytics/AnalyticsEventTracker.h"

namespace analytics {

// A tracker for tests: keeps every event it is given, in the order the calls reached it, together
// with the attributes the event had at that moment. Thread-safe: events may arrive from any thread
// while a test reads what has arrived so far. Null events are ignored, like every tracker does.
class RecordingAnalyticsEventTracker final : public AnalyticsEventTracker {
public:
    struct Record {
        std::shared_ptr<const AnalyticsEvent> event;
        AnalyticsEventsAttributes attributes;
    };

    void track(std::shared_ptr<const AnalyticsEvent> event) override;

    // Snapshots of what has been tracked so far.
    std::vector<Record> records() const;
    std::vector<std::shared_ptr<const AnalyticsEvent>> events() const;
    std::vector<AnalyticsEventsAttributes> attributes() const;
    std::vector<std::string> names() const;
    std::size_t count() const;

    // The tracked events of one type, in order.
    template <class Event>
    std::vector<std::shared_ptr<const Event>> eventsOfType() const {
        std::vector<std::shared_ptr<const Event>> matching;
        for (const auto& event : events()) {
            if (auto typed = std::dynamic_pointer_cast<const Event>(event)) {
                matching.push_back(std::move(typed));
            }
        }
        return matching;
    }

    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
};

}  // namespace analytics
