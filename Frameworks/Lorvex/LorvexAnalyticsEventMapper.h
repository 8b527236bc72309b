#pragma once

#include <map>
#include <string>

#include "Frameworks/Analytics/AnalyticsEvent.h"

namespace lorvex {

// One usage event as Lorvex keeps it.
struct LorvexEvent {
    std::string name;
    std::map<std::string, std::string> properties;
    std::map<std::string, double> measurements;
};

// Turns the program's analytics events into Lorvex events: the name, attributes and measurements
// as they stand.
class LorvexAnalyticsEventMapper {
public:
    LorvexAnalyticsEventMapper() = default;
    LorvexEvent map(const analytics::AnalyticsEvent& event) const;
};

}  // namespace lorvex
