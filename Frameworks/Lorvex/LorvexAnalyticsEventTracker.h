#pragma once

#include <memory>
#include <string>

#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Frameworks/Lorvex/LorvexAnalyticsEventMapper.h"
#include "Frameworks/Lorvex/LorvexService.h"
#include "Frameworks/Lorvex/LorvexTrackingValues.h"

namespace lorvex {

// Hands every event to the Lorvex service with "distribution", "tid" and "tid_campaign" set over
// its own attributes (the last two left out when the download's values are unknown). Safe from
// any thread; the event is kept before `track` returns.
class LorvexAnalyticsEventTracker final : public analytics::AnalyticsEventTracker {
public:
    LorvexAnalyticsEventTracker(std::string distribution,
                                std::shared_ptr<LorvexAnalyticsEventMapper> lorvexAnalyticsEventMapper,
                                GetsLorvexTrackingValues getsTID,
                                LorvexService& service = LorvexService::shared());

    void track(std::shared_ptr<const analytics::AnalyticsEvent> event) override;

    const std::string& distribution() const { return distribution_; }
    const std::shared_ptr<LorvexAnalyticsEventMapper>& mapper() const { return mapper_; }

private:
    std::string distribution_;
    std::shared_ptr<LorvexAnalyticsEventMapper> mapper_;
    GetsLorvexTrackingValues getsTID_;
    LorvexService& service_;
};

}  // namespace lorvex
