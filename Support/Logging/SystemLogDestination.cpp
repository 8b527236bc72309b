#include "Support/Logging/SystemLogDestination.h"

#include <syslog.h>

#include <utility>

#include <spdlog/sinks/syslog_sink.h>

#include "Support/Logging/LineFormat.h"

namespace logging {

SystemLogDestination::SystemLogDestination(std::string identifier, std::string systemLogIdentifier)
    : Destination(std::move(identifier)),
      sink_(std::make_shared<spdlog::sinks::syslog_sink_mt>(std::move(systemLogIdentifier),
                                                            LOG_PID,
                                                            LOG_USER,
                                                            /*enable_formatting=*/true)) {
    sink_->set_formatter(lineFormat::makeFormatter(""));
}

SystemLogDestination::~SystemLogDestination() = default;

void SystemLogDestination::write(const Record& record) {
    lineFormat::write(*sink_, record);
}

}  // namespace logging
