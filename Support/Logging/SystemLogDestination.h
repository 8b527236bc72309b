#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "Support/Logging/Destination.h"

namespace spdlog::sinks {
class sink;
}

namespace logging {

// Whether something listens on the system log's socket, looked at once per `interval` at most:
// the C library's syslog, finding nobody there, opens a socket, is refused and closes it again for
// every single line, on the thread that logs.
class SystemLogListener {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit SystemLogListener(std::string socketPath = "/dev/log",
                               std::chrono::steady_clock::duration interval = std::chrono::seconds(5),
                               Clock clock = [] { return std::chrono::steady_clock::now(); });

    // True when the socket took a connection when last looked at.
    bool listens();

private:
    bool lookNow() const;

    std::string socketPath_;
    std::chrono::steady_clock::duration interval_;
    Clock clock_;
    std::mutex mutex_;
    // The clock's start: the first line looks.
    std::chrono::steady_clock::time_point nextLook_{};
    bool listens_ = false;
};

// Writes lines to the system log (syslog, facility user, with the process id), each with the full
// line layout: the system log's own fields do not name the function or the thread. While no
// system log listens, lines are left to the other destinations.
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
    SystemLogListener listener_;
};

}  // namespace logging
