/*
 * Copies each record into a list under a mutex, so that lines can arrive from several threads
 * while a test reads.
 */
#include "Support/Logging/Testing/MemoryDestination.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace logging {

MemoryDestination::MemoryDestination(std::string identifier) : Destination(std::move(identifier)) {}

void MemoryDestination::write(const Record& record) {
    std::lock_guard lock(mutex_);
    entries_.push_back(LogEntry::from(record));
}

// Returns a copy: a reference would be read after the lock is released, while write() may be
// growing the list.
std::vector<LogEntry> MemoryDestination::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<LogEntry> MemoryDestination::entries(Level level) const {
    std::lock_guard lock(mutex_);
    std::vector<LogEntry> result;
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(result),
                 [level](const LogEntry& entry) { return entry.level == level; });
    return result;
}

void MemoryDestination::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace logging
