/*
 * Keeps written lines in memory and answers questions about them, with one mutex guarding both the
 * threshold and the list. Logger asks isEnabled() first and calls write() in a separate step, so
 * the lock is not held while a message is built.
 */
#include "Support/Logging/Testing/RecordingLogger.h"

#include <algorithm>
#include <iterator>

namespace logging {

RecordingLogger::RecordingLogger(Level threshold) : threshold_(threshold) {}

Level RecordingLogger::threshold() const {
    std::lock_guard lock(mutex_);
    return threshold_;
}

void RecordingLogger::setThreshold(Level threshold) {
    std::lock_guard lock(mutex_);
    threshold_ = threshold;
}

// Goes through threshold(), which locks and releases; holding the mutex here as well would
// deadlock.
bool RecordingLogger::isEnabled(Level level) const {
    return passes(level, threshold());
}

// Stores the record whatever its level: the threshold counts only in isEnabled().
void RecordingLogger::write(const Record& record) {
    std::lock_guard lock(mutex_);
    entries_.push_back(LogEntry::from(record));
}

std::vector<RecordingLogger::Entry> RecordingLogger::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<RecordingLogger::Entry> RecordingLogger::entries(Level level) const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> result;
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(result),
                 [level](const Entry& entry) { return entry.level == level; });
    return result;
}

std::vector<std::string> RecordingLogger::messages() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    for (const auto& entry : entries_) {
        result.push_back(entry.message);
    }
    return result;
}

// Takes no lock itself, because entries(level) does and the mutex is not recursive. The loop runs
// over that copy.
std::vector<std::string> RecordingLogger::messages(Level level) const {
    std::vector<std::string> result;
    for (const auto& entry : entries(level)) {
        result.push_back(entry.message);
    }
    return result;
}

// The level must match exactly, the text may be any part of the message; an empty text matches
// every line of that level.
bool RecordingLogger::contains(Level level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.level == level && entry.message.find(text) != std::string::npos;
    });
}

// Here the function name must be equal in full, and the level is ignored.
bool RecordingLogger::containsFrom(std::string_view function, std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.function == function && entry.message.find(text) != std::string::npos;
    });
}

std::size_t RecordingLogger::count(Level level) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [level](const Entry& entry) { return entry.level == level; }));
}

std::size_t RecordingLogger::count() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

// Drops the lines but leaves the threshold as it was set.
void RecordingLogger::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace logging
