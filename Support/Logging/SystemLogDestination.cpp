/*
 * Sends a line to syslog only while something accepts connections on the log socket. The answer is
 * remembered between looks, under the listener's own mutex, so most calls cost a clock reading and
 * no socket.
 */
#include "Support/Logging/SystemLogDestination.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include <spdlog/sinks/syslog_sink.h>

#include "Support/Logging/LineFormat.h"

namespace logging {

SystemLogListener::SystemLogListener(std::string socketPath,
                                     std::chrono::steady_clock::duration interval,
                                     Clock clock)
    : socketPath_(std::move(socketPath)), interval_(interval), clock_(std::move(clock)) {}

bool SystemLogListener::listens() {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto now = clock_();
    // With an interval of 5 s and a look at 10 s, a call at 14 s gets the old answer and one at 15
    // s looks again.
    if (now >= nextLook_) {
        listens_ = lookNow();
        nextLook_ = now + interval_;
    }
    return listens_;
}

bool SystemLogListener::lookNow() const {
    sockaddr_un address{};
    // A path as long as the array would leave no room for the ending zero.
    if (socketPath_.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    // The C library tries a datagram socket, then a stream one.
    for (const int type : {SOCK_DGRAM, SOCK_STREAM}) {
        const int socket = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            continue;
        }
        // Connecting sends no data, so looking leaves no line in the log.
        const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(socket);
        if (connected) {
            return true;
        }
    }
    return false;
}

// Formatting is switched on because the sink would otherwise pass on the bare message and ignore
// the formatter set below.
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
    if (!listener_.listens()) {
        return;
    }
    lineFormat::write(*sink_, record);
}

}  // namespace logging
