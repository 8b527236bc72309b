#pragma once

#include <string_view>

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace analytics {

// Sent when the program finds its accessibility permission granted and goes on working with it.
// Name "accessibility_api_enabled", one attribute "source" telling how the permission came:
//
//   Source::onboarding  "onboarding"  granted on the first-run permission page
//   Source::recovery    "recovery"    granted again after it had been withdrawn while the program ran,
//                                     found by the poll that follows a loss
//
// No measurements.
class APIEnabledAnalyticsEvent final : public AnalyticsEvent {
public:
    enum class Source { onboarding, recovery };

    explicit APIEnabledAnalyticsEvent(Source source) : source_(source) {}

    AnalyticsEventsAttributes attributes() const override;

    Source source() const { return source_; }

    bool operator==(const APIEnabledAnalyticsEvent& other) const { return source_ == other.source_; }

    // The attribute text of a source.
    static std::string_view text(Source source);

private:
    Source source_;
};

}  // namespace analytics
