/*
 * Both constructors take their arguments by value and move them into the members, so temporaries
 * are not copied; the shorter one leaves customMeasurements empty by default initialisation.
 */
#include "Frameworks/Analytics/AnalyticsEventsAttributes.h"

#include <utility>

namespace analytics {

AnalyticsEventsAttributes::AnalyticsEventsAttributes(std::string name, CustomAttributes customAttributes)
    : name(std::move(name)), customAttributes(std::move(customAttributes)) {}

AnalyticsEventsAttributes::AnalyticsEventsAttributes(std::string name,
                                                     CustomAttributes customAttributes,
                                                     CustomMeasurements customMeasurements)
    : name(std::move(name)),
      customAttributes(std::move(customAttributes)),
      customMeasurements(std::move(customMeasurements)) {}

}  // namespace analytics
