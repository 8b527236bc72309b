#pragma once

#include <map>
#include <string>
#include <string_view>

namespace usageanalytics {

class UsageAnalyticsManager;

// The usage-metrics side of the client, reached through its manager's `metricsManager()`.
// Safe from any thread.
class MetricsManager {
public:
    using Properties = std::map<std::string, std::string>;
    using Measurements = std::map<std::string, double>;

    MetricsManager(const MetricsManager&) = delete;
    MetricsManager& operator=(const MetricsManager&) = delete;

    // Takes one event for the service. Returns at once; nothing reaches the caller, not even a
    // failure. Before the manager has started the event is dropped.
    void trackEvent(std::string_view name, const Properties& properties, const Measurements& measurements);

private:
    friend class UsageAnalyticsManager;
    explicit MetricsManager(UsageAnalyticsManager& manager) : manager_(manager) {}

    UsageAnalyticsManager& manager_;
};

}  // namespace usageanalytics
