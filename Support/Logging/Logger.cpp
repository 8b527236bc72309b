#include "Support/Logging/Logger.h"

namespace logging {

Logger::~Logger() = default;

}  // namespace logging
