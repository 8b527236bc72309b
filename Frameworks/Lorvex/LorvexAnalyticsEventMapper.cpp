/*
 * Takes one copy of the event's attributes and moves its three parts into the result, leaving the
 * event untouched.
 */
#include "Frameworks/Lorvex/LorvexAnalyticsEventMapper.h"

namespace lorvex {

LorvexEvent LorvexAnalyticsEventMapper::map(const analytics::AnalyticsEvent& event) const {
    auto attributes = event.attributes();
    return LorvexEvent{std::move(attributes.name), std::move(attributes.customAttributes),
                       std::move(attributes.customMeasurements)};
}

}  // namespace lorvex
