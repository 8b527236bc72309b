/*
 * Maps an event, sets the channel and the download's values over its properties, and passes the
 * result to the service. The values are fetched anew for each event, so ones that become known
 * later appear from then on.
 */
#include "Frameworks/Lorvex/LorvexAnalyticsEventTracker.h"

namespace lorvex {

LorvexAnalyticsEventTracker::LorvexAnalyticsEventTracker(
    std::string distribution,
    std::shared_ptr<LorvexAnalyticsEventMapper> lorvexAnalyticsEventMapper,
    GetsLorvexTrackingValues getsTID,
    LorvexService& service)
    : distribution_(std::move(distribution)),
      mapper_(std::move(lorvexAnalyticsEventMapper)),
      getsTID_(std::move(getsTID)),
      service_(service) {}

void LorvexAnalyticsEventTracker::track(std::shared_ptr<const analytics::AnalyticsEvent> event) {
    if (!event) {
        return;
    }
    auto mapped = mapper_->map(*event);
    mapped.properties["distribution"] = distribution_;
    // An empty callable counts as unknown values, the same as a call that returns nothing.
    auto values = getsTID_ ? getsTID_() : std::nullopt;
    auto setOrRemove = [&](const char* key, const std::optional<std::string>& value) {
        if (value) {
            mapped.properties[key] = *value;
        } else {
            // Otherwise a "tid" set by the event itself would pass for the download's.
            mapped.properties.erase(key);
        }
    };
    setOrRemove("tid", values ? values->tid : std::nullopt);
    setOrRemove("tid_campaign", values ? values->campaign : std::nullopt);
    service_.trackEvent(mapped.name, mapped.properties, mapped.measurements);
}

}  // namespace lorvex
