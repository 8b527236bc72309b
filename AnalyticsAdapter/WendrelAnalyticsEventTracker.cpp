/*
 * Turns a non-null program event into one trackEvent call on the client's metrics manager. track
 * copies the event's attributes and subscribes to the tracking values; success and failure both
 * end in Sender::send, which writes the values over the event's properties. The callbacks reach
 * the sender only through a weak pointer, so a result that comes after the tracker is released
 * sends nothing.
 */
#include "AnalyticsAdapter/WendrelAnalyticsEventTracker.h"

namespace wendrel {

namespace {

// Erasing on an absent value matters: otherwise an event's own entry, say tid = "mine", would pass
// for the download's.
void setOrRemove(usageanalytics::MetricsManager::Properties& properties,
                 const std::string& key,
                 const std::optional<std::string>& value) {
    if (value) {
        properties[key] = *value;
    } else {
        properties.erase(key);
    }
}

}  // namespace

WendrelAnalyticsEventTracker::WendrelAnalyticsEventTracker(
    std::string distribution,
    std::shared_ptr<WendrelAnalyticsEventMapper> wendrelAnalyticsEventMapper,
    std::shared_ptr<parvane::GetsTID> getsTID,
    usageanalytics::UsageAnalyticsManager& manager)
    : sender_(std::make_shared<const Sender>(Sender{std::move(distribution), manager})),
      wendrelAnalyticsEventMapper_(std::move(wendrelAnalyticsEventMapper)),
      getsTID_(std::move(getsTID)) {}

void WendrelAnalyticsEventTracker::track(std::shared_ptr<const analytics::AnalyticsEvent> event) {
    if (!event) {
        return;
    }
    auto attributes = event->attributes();
    const CustomWendrelAnalyticsEvent custom(std::move(attributes.name),
                                             std::move(attributes.customAttributes),
                                             std::move(attributes.customMeasurements));
    // Captured in place of this, so a callback that outlives the tracker fails to lock instead of
    // touching destroyed members.
    std::weak_ptr<const Sender> weakSender = sender_;
    const auto subscription = getsTID_->getTID().subscribe(
        [weakSender, custom](const parvane::TIDData& tidData) {
            if (auto sender = weakSender.lock()) {
                sender->send(custom, tidData);
            }
        },
        [weakSender, custom](const rx::Error&) {
            if (auto sender = weakSender.lock()) {
                // A failed lookup does not lose the event; it goes out without tid and
                // tid_campaign.
                sender->send(custom, std::nullopt);
            }
        });
    // A single that has delivered is done with; only a pending one is kept, to be ended with us.
    if (!subscription.isDisposed()) {
        subscription.disposed(disposeBag_);
    }
}

void WendrelAnalyticsEventTracker::Sender::send(const CustomWendrelAnalyticsEvent& event,
                                                const std::optional<parvane::TIDData>& tidData) const {
    // A copy, since the event is const. The three keys are written after it and so win over the
    // event's own.
    usageanalytics::MetricsManager::Properties properties = event.customAttributes;
    properties["distribution"] = distribution;
    setOrRemove(properties, "tid", tidData ? tidData->tid : std::nullopt);
    setOrRemove(properties, "tid_campaign", tidData ? tidData->campaign : std::nullopt);
    manager.metricsManager().trackEvent(event.name, properties, event.customMeasurements);
}

}  // namespace wendrel
