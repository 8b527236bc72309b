#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "AnalyticsAdapter/CustomWendrelAnalyticsEvent.h"
#include "AnalyticsAdapter/WendrelAnalyticsEventMapper.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"
#include "Support/Rx/DisposeBag.h"
#include "TrackingIdentifier/GetsTID.h"

namespace wendrel {

// Hands every event to the usage-analytics client's metrics with three properties set over the
// event's own attributes: "distribution" (the channel), "tid" and "tid_campaign" (the download's
// tracking identifier and campaign, removed when absent or when the tracking values could not be
// had). The download's mode is never sent; every other attribute passes unchanged, as do the
// measurements.
//
// The tracking values come from `getsTID` for each event; they are delivered within the
// subscription, so the event reaches the client on the sender's thread before `track` returns.
// Should they come later, the tracker holds the pending subscription, and releasing the tracker
// ends it: nothing is sent for it then. Safe from any thread.
class WendrelAnalyticsEventTracker final : public analytics::AnalyticsEventTracker {
public:
    WendrelAnalyticsEventTracker(
        std::string distribution,
        std::shared_ptr<WendrelAnalyticsEventMapper> wendrelAnalyticsEventMapper,
        std::shared_ptr<parvane::GetsTID> getsTID,
        usageanalytics::UsageAnalyticsManager& manager = usageanalytics::UsageAnalyticsManager::shared());

    void track(std::shared_ptr<const analytics::AnalyticsEvent> event) override;

    // Subscriptions still waiting for tracking values.
    std::size_t pendingCount() const { return disposeBag_.count(); }

private:
    // What the handlers need; they hold it weakly, so a released tracker sends nothing.
    struct Sender {
        std::string distribution;
        usageanalytics::UsageAnalyticsManager& manager;

        void send(const CustomWendrelAnalyticsEvent& event,
                  const std::optional<parvane::TIDData>& tidData) const;
    };

    std::shared_ptr<const Sender> sender_;
    std::shared_ptr<WendrelAnalyticsEventMapper> wendrelAnalyticsEventMapper_;
    std::shared_ptr<parvane::GetsTID> getsTID_;
    rx::DisposeBag disposeBag_;  // last: ends pending subscriptions first
};

}  // namespace wendrel
