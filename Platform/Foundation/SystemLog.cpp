#include "Platform/Foundation/SystemLog.h"

#include <syslog.h>

#include <deque>
#include <mutex>

namespace platform {
namespace {

struct RecentEntries {
    std::mutex mutex;
    std::deque<SystemLogEntry> entries;
};

RecentEntries& recent() {
    static auto* entries = new RecentEntries;  // never destroyed: logging may happen during exit
    return *entries;
}

int syslogPriority(SystemLogLevel level) {
    switch (level) {
        case SystemLogLevel::debug:
            return LOG_DEBUG;
        case SystemLogLevel::info:
            return LOG_INFO;
        case SystemLogLevel::notice:
            return LOG_NOTICE;
        case SystemLogLevel::warning:
            return LOG_WARNING;
        case SystemLogLevel::error:
            return LOG_ERR;
    }
    return LOG_NOTICE;
}

}  // namespace

std::string_view systemLogLevelName(SystemLogLevel level) {
    switch (level) {
        case SystemLogLevel::debug:
            return "debug";
        case SystemLogLevel::info:
            return "info";
        case SystemLogLevel::notice:
            return "notice";
        case SystemLogLevel::warning:
            return "warning";
        case SystemLogLevel::error:
            return "error";
    }
    return "notice";
}

void systemLog(SystemLogLevel level, std::string_view message) {
    // "%.*s" keeps a message with '%' in it from being read as a format.
    ::syslog(syslogPriority(level), "%.*s", static_cast<int>(message.size()), message.data());
    auto& store = recent();
    std::lock_guard lock(store.mutex);
    store.entries.push_back({level, std::string(message)});
    while (store.entries.size() > recentSystemLogCapacity) {
        store.entries.pop_front();
    }
}

std::vector<SystemLogEntry> recentSystemLogEntries() {
    auto& store = recent();
    std::lock_guard lock(store.mutex);
    return {store.entries.begin(), store.entries.end()};
}

void clearRecentSystemLogEntries() {
    auto& store = recent();
    std::lock_guard lock(store.mutex);
    store.entries.clear();
}

}  // namespace platform
