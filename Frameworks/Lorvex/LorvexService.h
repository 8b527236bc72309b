#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Frameworks/UsageAnalyticsClient/EventStore.h"
#include "Support/Logging/Logger.h"

// The Lorvex service of the process: started once, then takes usage events and error reports.
//
// It never sends anything anywhere. Its start, every event and every error report are kept as JSON
// lines in a size-capped file ("$XDG_DATA_HOME/velmar/lorvex/events.jsonl", else under
// "~/.local/share"), written with the same rotation and modes as the usage-analytics client's
// store. Before the start nothing is kept. Safe from any thread.
namespace lorvex {

class LorvexService {
public:
    using Properties = std::map<std::string, std::string>;
    using Measurements = std::map<std::string, double>;

    struct Options {
        std::optional<std::filesystem::path> folder;  // nullopt: nothing is kept on disk
        std::uintmax_t maximumBytes = usageanalytics::EventStore::defaultMaximumBytes;
        static Options standard();
    };

    // The process's one service, on `Options::standard()`; never destroyed.
    static LorvexService& shared();

    explicit LorvexService(Options options);
    LorvexService(const LorvexService&) = delete;
    LorvexService& operator=(const LorvexService&) = delete;

    // Starts the service for a distribution channel; later calls change nothing.
    void start(std::string distribution, std::shared_ptr<logging::Logger> logger);
    bool isStarted() const;

    void trackEvent(std::string_view name, const Properties& properties, const Measurements& measurements);
    // `userInfo` is a JSON object text (see LorvexErrorEventTracker).
    void trackError(std::string_view message,
                    std::int64_t code,
                    const std::string& userInfoJson,
                    std::string_view distribution);

    std::vector<std::string> keptLines() const;
    std::optional<std::filesystem::path> keptFile() const;

    void resetForTesting(Options options);

private:
    void keepLocked(const std::string& line, std::string_view function);

    mutable std::mutex mutex_;
    usageanalytics::EventStore store_;
    std::optional<std::string> distribution_;
    std::shared_ptr<logging::Logger> logger_;
};

}  // namespace lorvex
