#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Support/Logging/Destination.h"
#include "Support/Logging/LogEntry.h"

namespace logging {

// A destination that keeps its lines in memory, for tests of what reaches one destination of a
// DestinationLogger (thresholds, problems reported by the other destinations).
class MemoryDestination final : public Destination {
public:
    explicit MemoryDestination(std::string identifier);

    void write(const Record& record) override;

    std::vector<LogEntry> entries() const;
    std::vector<LogEntry> entries(Level level) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

}  // namespace logging
