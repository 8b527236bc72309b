#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/UserDefaults.h"
#include "Support/Logging/Level.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// The one logger of the program: lines go to the system log and to a rotating file, both at the
// threshold that "log.level" names when the logger is made. The file is opened the safe way
// (no symbolic link followed, owner-only, a file of another user refused; see FileDestination).
inline constexpr const char* logLevelKey = "log.level";

// The threshold "log.level" names now: "verbose", "debug", "info", "warning", "error", "severe" or
// "none", exactly; any other text, or none, gives info.
logging::Level logLevelFromDefaults(
    platform::UserDefaults& userDefaults = platform::UserDefaults::standard());

// A logger "logger" with the system-log destination "logger.systemDestination" and the file
// destination "logger.fileDestination" at `logFilePath`, in this order; only the system log when
// `logFilePath` is empty (a run whose log file could not be kept).
std::shared_ptr<logging::Logger> makeLogger(
    const std::string& logFilePath,
    platform::UserDefaults& userDefaults = platform::UserDefaults::standard());

}  // namespace velmar
