#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Frameworks/UsageAnalyticsClient/EventStore.h"
#include "Frameworks/UsageAnalyticsClient/MetricsManager.h"
#include "Support/Logging/Logger.h"

// Stand-in of the outside crash-report and usage-analytics service client.
//
//     auto& manager = usageanalytics::UsageAnalyticsManager::shared();
//     manager.configure(serviceIdentifier);
//     manager.setDisableCrashManager(true);
//     manager.start();
//     manager.metricsManager().trackEvent("name", properties, measurements);
//
// It never sends anything anywhere. What it would send (its start and every event) is kept as JSON
// lines in a size-capped file of the user's data folder (see EventStore) and written to its logger
// at debug level. There is no crash reporting in the stand-in; the switch is kept and recorded.
namespace usageanalytics {

class UsageAnalyticsManager {
public:
    struct Options {
        // nullopt: nothing is kept on disk.
        std::optional<std::filesystem::path> folder;
        std::uintmax_t maximumBytes = EventStore::defaultMaximumBytes;

        // The user's data folder and the default cap.
        static Options standard();
    };

    // The process's one manager, on `Options::standard()`.
    static UsageAnalyticsManager& shared();

    explicit UsageAnalyticsManager(Options options);
    UsageAnalyticsManager(const UsageAnalyticsManager&) = delete;
    UsageAnalyticsManager& operator=(const UsageAnalyticsManager&) = delete;

    // The application's identifier at the service. Ignored once started.
    void configure(std::string identifier);
    // True switches crash reporting off. Ignored once started.
    void setDisableCrashManager(bool disabled);
    // Starts the manager with the configured identifier; without one it stays stopped. Starting
    // again does nothing.
    void start();
    MetricsManager& metricsManager() { return metricsManager_; }

    bool isStarted() const;
    bool isCrashManagerDisabled() const;
    std::optional<std::string> identifier() const;

    // Receives the client's lines (debug for its routine, warning for its problems). Without one
    // the client writes no lines.
    void setLogger(std::shared_ptr<logging::Logger> logger);

    // What has been kept so far, one JSON object per line, oldest first.
    std::vector<std::string> keptLines() const;
    std::optional<std::filesystem::path> keptFile() const;

    // Stops the manager and forgets its configuration and logger; kept lines stay in their files.
    void resetForTesting(Options options);

private:
    friend class MetricsManager;

    void keepEvent(std::string_view name,
                   const MetricsManager::Properties& properties,
                   const MetricsManager::Measurements& measurements);
    void keepLocked(const std::string& line, std::string_view function);
    std::shared_ptr<logging::Logger> loggerLocked() const { return logger_; }

    mutable std::mutex mutex_;
    EventStore store_;
    std::optional<std::string> identifier_;
    bool crashManagerDisabled_ = false;
    bool started_ = false;
    std::shared_ptr<logging::Logger> logger_;
    MetricsManager metricsManager_{*this};
};

}  // namespace usageanalytics
