/*
 * Reads the service identifier from the user defaults, checks its form and only then configures
 * and starts the client. On a missing or malformed identifier it logs one warning and returns
 * before touching the client.
 */
#include "AnalyticsAdapter/WendrelInitiator.h"

#include <algorithm>

#include "Platform/Foundation/SystemLog.h"

namespace wendrel {

WendrelInitiator::WendrelInitiator(std::shared_ptr<logging::Logger> logger,
                                   platform::UserDefaults& userDefaults,
                                   usageanalytics::UsageAnalyticsManager& manager)
    : logger_(std::move(logger)), userDefaults_(userDefaults), manager_(manager) {}

// The length test also refuses empty text, which all_of alone would accept.
bool WendrelInitiator::isServiceIdentifier(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void WendrelInitiator::initialize() {
    const auto identifier = userDefaults_.stringForKey(serviceIdentifierKey);
    if (!identifier || !isServiceIdentifier(*identifier)) {
        // A setting that holds something other than text yields no string, so it is reported as
        // missing, not malformed.
        const std::string message =
            std::string("Usage analytics not started because the service identifier setting is ") +
            (identifier ? "malformed" : "missing") + ". key=" + std::string(serviceIdentifierKey);
        if (logger_) {
            logger_->warning(message, "initialize()");
        } else {
            platform::systemLog(platform::SystemLogLevel::warning, message);
        }
        return;
    }
    // Comes first so that the client's lines about its configuration already reach the program's
    // log.
    if (logger_) {
        manager_.setLogger(logger_);
    }
    manager_.configure(*identifier);
    manager_.setDisableCrashManager(true);
    manager_.start();
}

}  // namespace wendrel
