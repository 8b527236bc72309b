#pragma once

#include <map>
#include <string>

namespace analytics {

// What one usage event says: the name sent to the services, its text attributes and its number
// measurements. A plain value; the tables are ordered by key so that a logged or compared event
// reads the same every time.
struct AnalyticsEventsAttributes {
    using CustomAttributes = std::map<std::string, std::string>;
    using CustomMeasurements = std::map<std::string, double>;

    // An event without measurements (and, when `customAttributes` is left out, without attributes).
    AnalyticsEventsAttributes(std::string name, CustomAttributes customAttributes = {});
    AnalyticsEventsAttributes(std::string name,
                              CustomAttributes customAttributes,
                              CustomMeasurements customMeasurements);

    bool operator==(const AnalyticsEventsAttributes&) const = default;

    std::string name;
    CustomAttributes customAttributes;
    CustomMeasurements customMeasurements;
};

}  // namespace analytics
