#include "Support/Logging/SystemLogDestination.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "Support/Base/Testing/TemporaryFolder.h"

namespace logging {
namespace {

using namespace std::chrono_literals;

// A datagram socket bound at a path, as a system log daemon keeps one; closed and removed at the end.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : path_(path) {
        socket_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        bound_ = socket_ >= 0 && ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~BoundSocket() {
        if (socket_ >= 0) {
            ::close(socket_);
        }
        ::unlink(path_.c_str());
    }
    bool bound() const { return bound_; }

private:
    std::string path_;
    int socket_ = -1;
    bool bound_ = false;
};

// The system log is looked for at the first line and then once per interval: a log that comes or
// goes is seen at the next look, not before, and a path nobody listens on is not a listener.
TEST(SystemLogListenerTest, IsLookedAtOncePerIntervalAndFollowsALogThatComesAndGoes) {
    base::testing::TemporaryFolder folder;
    const std::string path = (folder.path() / "log").string();
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    SystemLogListener listener(path, 5s, [&now] { return now; });

    EXPECT_FALSE(listener.listens());
    {
        BoundSocket log(path);
        ASSERT_TRUE(log.bound());
        now += 4s;
        EXPECT_FALSE(listener.listens()) << "looked at again before the interval was over";
        now += 1s;
        EXPECT_TRUE(listener.listens());
    }
    now += 4s;
    EXPECT_TRUE(listener.listens()) << "looked at again before the interval was over";
    now += 1s;
    EXPECT_FALSE(listener.listens());
}

TEST(SystemLogListenerTest, APathThatCannotBeASocketIsNoListener) {
    base::testing::TemporaryFolder folder;
    const std::string cases[] = {
        std::string(200, 'x'),                 // longer than a socket's path can be
        folder.path().string(),                // a folder
        (folder.path() / "missing/log").string(),
        "",
    };
    for (const auto& path : cases) {
        SystemLogListener listener(path);
        EXPECT_FALSE(listener.listens()) << path;
    }
}

}  // namespace
}  // namespace logging
