#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Frameworks/UsageAnalyticsClient/UsageAnalyticsManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Support/Logging/Logger.h"

namespace wendrel {

// Starts the usage-analytics service client for usage metrics only: configured with the
// application's service identifier, crash reporting switched off.
//
// The service identifier belongs to the deployment, not to the source: it is read from the user
// defaults setting "usageAnalytics.serviceIdentifier" (the program registers its deployment value as
// that setting's default). It must be 32 lowercase hexadecimal characters. Without a valid one the
// client is left unstarted, which is logged; events tracked then are dropped by the client.
class WendrelInitiator {
public:
    static constexpr std::string_view serviceIdentifierKey = "usageAnalytics.serviceIdentifier";

    // Without a logger, problems go to the system log. The logger is also handed to the client for
    // its own (debug) lines.
    explicit WendrelInitiator(
        std::shared_ptr<logging::Logger> logger = nullptr,
        platform::UserDefaults& userDefaults = platform::UserDefaults::standard(),
        usageanalytics::UsageAnalyticsManager& manager = usageanalytics::UsageAnalyticsManager::shared());

    // Once, at launch, on the main thread, before any event is tracked.
    void initialize();

    static bool isServiceIdentifier(std::string_view text);

private:
    std::shared_ptr<logging::Logger> logger_;
    platform::UserDefaults& userDefaults_;
    usageanalytics::UsageAnalyticsManager& manager_;
};

}  // namespace wendrel
