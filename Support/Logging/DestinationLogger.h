#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Support/Logging/Destination.h"
#include "Support/Logging/Logger.h"

namespace logging {

// The program's logger: hands each line to every destination whose threshold it passes. It has no
// threshold of its own and no destination until one is added.
//
//     auto logger = logging::DestinationLogger::make("logger");
//     auto systemLog = std::make_shared<logging::SystemLogDestination>("logger.systemDestination");
//     systemLog->setThreshold(level);
//     logger->addDestination(systemLog);
//     auto file = std::make_shared<logging::FileDestination>("logger.fileDestination", "/tmp/app.log");
//     file->setThreshold(level);
//     logger->addDestination(file);
class DestinationLogger final : public Logger, public std::enable_shared_from_this<DestinationLogger> {
public:
    static std::shared_ptr<DestinationLogger> make(std::string identifier);

    const std::string& identifier() const { return identifier_; }

    // Adds a destination after those already added and becomes its owner. Safe while other
    // threads log.
    void addDestination(std::shared_ptr<Destination> destination);
    std::vector<std::shared_ptr<Destination>> destinations() const;

    bool isEnabled(Level level) const override;
    void write(const Record& record) override;

    // Writes `record` on every destination that accepts it except `except`: how a destination
    // reports its own trouble.
    void writeExcept(const Destination* except, const Record& record);

private:
    using Destinations = std::vector<std::shared_ptr<Destination>>;

    explicit DestinationLogger(std::string identifier);

    // A line works on a snapshot of the list, taken under the lock and used without it, so a
    // destination reporting a problem can write through this logger again.
    std::shared_ptr<const Destinations> snapshot() const;

    std::string identifier_;
    mutable std::mutex mutex_;
    std::shared_ptr<const Destinations> destinations_;  // replaced whole on each addition
};

}  // namespace logging
