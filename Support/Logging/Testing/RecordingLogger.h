#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Support/Logging/LogEntry.h"
#include "Support/Logging/Logger.h"

namespace logging {

// A logger for tests: keeps every line that passes its threshold, with what the caller passed.
// Safe to use from several threads.
class RecordingLogger final : public Logger {
public:
    using Entry = LogEntry;

    explicit RecordingLogger(Level threshold = Level::verbose);

    Level threshold() const;
    void setThreshold(Level threshold);

    bool isEnabled(Level level) const override;
    void write(const Record& record) override;

    std::vector<Entry> entries() const;
    std::vector<Entry> entries(Level level) const;
    // The messages in the order they were logged; with a level, those of that level only.
    std::vector<std::string> messages() const;
    std::vector<std::string> messages(Level level) const;
    // True when a line at `level` has a message containing `text`.
    bool contains(Level level, std::string_view text) const;
    // True when a line at any level came from `function` with a message containing `text`.
    bool containsFrom(std::string_view function, std::string_view text = {}) const;
    std::size_t count(Level level) const;
    std::size_t count() const;
    void clear();

private:
    mutable std::mutex mutex_;
    Level threshold_;
    std::vector<Entry> entries_;
};

}  // namespace logging
