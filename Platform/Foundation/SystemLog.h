#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The platform's own reports (a damaged preferences file, a failed write) go to the system log.
// Nothing at this layer has the application's logger, so this is a small direct line to syslog(3).
// The most recent messages are also kept in memory, a bounded list that tests and diagnostics read.
namespace platform {

enum class SystemLogLevel { debug, info, notice, warning, error };

struct SystemLogEntry {
    SystemLogLevel level;
    std::string message;

    bool operator==(const SystemLogEntry&) const = default;
};

// Writes one message to the system log and to the in-memory list. Safe from any thread.
void systemLog(SystemLogLevel level, std::string_view message);

// The most recent messages, oldest first; at most `recentSystemLogCapacity` of them.
std::vector<SystemLogEntry> recentSystemLogEntries();
void clearRecentSystemLogEntries();

inline constexpr std::size_t recentSystemLogCapacity = 256;

std::string_view systemLogLevelName(SystemLogLevel level);

}  // namespace platform
