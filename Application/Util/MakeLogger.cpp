/*
 * Builds the program's logger from the stored level and the log file path. The level is read once
 * and given to both destinations, so changing the setting later does not reach a logger already
 * made.
 */
#include "Application/Util/MakeLogger.h"

#include "Support/Logging/DestinationLogger.h"
#include "Support/Logging/FileDestination.h"
#include "Support/Logging/SystemLogDestination.h"

namespace velmar {

logging::Level logLevelFromDefaults(platform::UserDefaults& userDefaults) {
    // Only a stored text counts: a number or a Boolean under the key is not a level name.
    auto stored = userDefaults.objectForKey(logLevelKey);
    const std::string* text = stored ? stored->asText() : nullptr;
    // An absent value and a value of another type both arrive here as null.
    if (!text) {
        return logging::Level::info;
    }
    return logging::levelFromText(*text);
}

std::shared_ptr<logging::Logger> makeLogger(const std::string& logFilePath,
                                            platform::UserDefaults& userDefaults) {
    auto level = logLevelFromDefaults(userDefaults);
    auto logger = logging::DestinationLogger::make("logger");
    auto systemDestination = std::make_shared<logging::SystemLogDestination>("logger.systemDestination");
    systemDestination->setThreshold(level);
    logger->addDestination(systemDestination);
    // The system destination is already attached at this point, so an empty path still gives a
    // logger that writes somewhere.
    if (logFilePath.empty()) {
        return logger;
    }
    auto fileDestination = std::make_shared<logging::FileDestination>("logger.fileDestination", logFilePath);
    fileDestination->setThreshold(level);
    logger->addDestination(fileDestination);
    return logger;
}

}  // namespace velmar
