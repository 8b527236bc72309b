#pragma once

#include <memory>
#include <vector>

#include "Frameworks/Analytics/AnalyticsEventTracker.h"

namespace analytics {

// Hands every event to each of its trackers, in list order, on the calling thread. The same event
// object goes to all of them. The list is fixed at creation (empty entries are left out), so
// concurrent `track` calls need no lock here; each member is thread-safe by contract.
class CompositeAnalyticsEventTracker final : public AnalyticsEventTracker {
public:
    explicit CompositeAnalyticsEventTracker(
        std::vector<std::shared_ptr<AnalyticsEventTracker>> eventTrackers);

    void track(std::shared_ptr<const AnalyticsEvent> event) override;

    const std::vector<std::shared_ptr<AnalyticsEventTracker>>& eventTrackers() const {
        return eventTrackers_;
    }

private:
    const std::vector<std::shared_ptr<AnalyticsEventTracker>> eventTrackers_;
};

}  // namespace analytics
