#pragma once

#include <cstdint>
#include <string>

#include "Support/Logging/Level.h"
#include "Support/Logging/Logger.h"

namespace logging {

// A line as a test keeps it: what the caller passed, copied out of the record.
struct LogEntry {
    Level level = Level::info;
    std::string function;
    std::string message;
    std::string file;
    std::uint_least32_t line = 0;

    static LogEntry from(const Record& record) {
        return LogEntry{record.level, std::string(record.function), std::string(record.message),
                        std::string(record.file), record.line};
    }
};

}  // namespace logging
