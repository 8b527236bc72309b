#pragma once

#include <string>

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace velmar {

// The event sent when a stage starts: the stage's analytics name, nothing else.
class TutorialStageAnalyticsEvent final : public analytics::AnalyticsEvent {
public:
    explicit TutorialStageAnalyticsEvent(std::string name) : name(std::move(name)) {}
    analytics::AnalyticsEventsAttributes attributes() const override { return {name, {}}; }
    const std::string name;
};

}  // namespace velmar
