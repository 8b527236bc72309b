#pragma once

#include <memory>
#include <string>

#include "Support/Logging/Destination.h"

namespace spdlog::sinks {
class sink;
}

namespace logging {

// Writes lines to the system log (syslog, facility user, with the process id), each with the full
// line layout: the system log's own fields do not name the function or the thread.
//
// The system log is one per process: the identifier it shows is that of the last destination made.
class SystemLogDestination final : public Destination {
public:
    // `systemLogIdentifier` is the name the system log shows for this process; empty gives the
    // program's name.
    explicit SystemLogDestination(std::string identifier, std::string systemLogIdentifier = {});
    ~SystemLogDestination() override;

    void write(const Record& record) override;

private:
    std::shared_ptr<spdlog::sinks::sink> sink_;
};

}  // namespace logging
