#pragma once

#include <memory>
#include <vector>

#include "Frameworks/Analytics/ErrorEventTracker.h"

namespace analytics {

// Hands every error event to each of its trackers, in list order, on the calling thread; the same
// event object goes to all of them. The list is fixed at creation (empty entries are left out).
class CompositeErrorEventTracker final : public ErrorEventTracker {
public:
    explicit CompositeErrorEventTracker(std::vector<std::shared_ptr<ErrorEventTracker>> eventTrackers);

    void track(std::shared_ptr<const ErrorEvent> errorEvent) override;

    const std::vector<std::shared_ptr<ErrorEventTracker>>& eventTrackers() const { return eventTrackers_; }

private:
    const std::vector<std::shared_ptr<ErrorEventTracker>> eventTrackers_;
};

}  // namespace analytics
