/*
 * Passes tracked events unchanged to the manager's keepEvent, holding no state of its own beyond
 * the reference to that manager.
 */
#include "Frameworks/UsageAnalyticsClient/MetricsManager.h"

#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"

namespace usageanalytics {

void MetricsManager::trackEvent(std::string_view name,
                                const Properties& properties,
                                const Measurements& measurements) {
    manager_.keepEvent(name, properties, measurements);
}

}  // namespace usageanalytics
