// The tests' own X desktop: the display numbers a run lets it take (VELMAR_XVFB_DISPLAYS), and a
// server that goes without leaving its socket or lock file for the next one to stumble on, nor
// stumbles on those a killed one left.
#include "Application/Testing/X11/XvfbDesktop.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmar {
namespace {

using testing::XvfbDesktop;

// Sets VELMAR_XVFB_DISPLAYS for one test and puts back what was there.
class DisplaysVariable {
public:
    explicit DisplaysVariable(const std::optional<std::string>& value) {
        if (const char* before = std::getenv(kName)) {
            before_ = before;
        }
        set(value);
    }
    ~DisplaysVariable() { set(before_); }
    DisplaysVariable(const DisplaysVariable&) = delete;
    DisplaysVariable& operator=(const DisplaysVariable&) = delete;

private:
    static constexpr const char* kName = "VELMAR_XVFB_DISPLAYS";
    static void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(kName, value->c_str(), 1);
        } else {
            ::unsetenv(kName);
        }
    }
    std::optional<std::string> before_;
};

// What a server on display `number` leaves in /tmp while it runs.
bool displayFilesExist(int number) {
    return std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
           std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock");
}

int displayNumber(const XvfbDesktop& x) {
    return std::stoi(x.display().substr(1));
}

// Two free display numbers in a row from `from` on, far from those people and the suite commonly
// use; each test looks in a stretch of its own, so that tests run side by side take different ones.
int firstOfTwoFreeDisplays(int from) {
    for (int number = from; number < from + 50; ++number) {
        if (!displayFilesExist(number) && !displayFilesExist(number + 1)) {
            return number;
        }
    }
    throw std::runtime_error("no two free display numbers from " + std::to_string(from));
}

TEST(XvfbDesktopDisplaysTest, TheVariableIsARangeOrOneNumber) {
    struct Case {
        const char* value;
        std::optional<std::pair<int, int>> range;  // nothing: refused
    };
    const Case cases[] = {
        {"100-199", std::pair{100, 199}},
        {"121", std::pair{121, 121}},
        {"7-7", std::pair{7, 7}},
        {"199-100", std::nullopt},
        {"100-", std::nullopt},
        {"-5", std::nullopt},
        {"ten", std::nullopt},
        {"1-2-3", std::nullopt},
        {"123456", std::nullopt},
    };
    for (const Case& c : cases) {
        DisplaysVariable variable(std::string(c.value));
        if (c.range) {
            const auto range = XvfbDesktop::displayRangeFromEnvironment();
            ASSERT_TRUE(range.has_value()) << c.value;
            EXPECT_EQ(range->first, c.range->first) << c.value;
            EXPECT_EQ(range->last, c.range->second) << c.value;
        } else {
            EXPECT_THROW(XvfbDesktop::displayRangeFromEnvironment(), std::runtime_error) << c.value;
        }
    }
    DisplaysVariable unset(std::nullopt);
    EXPECT_FALSE(XvfbDesktop::displayRangeFromEnvironment().has_value());
    DisplaysVariable empty(std::string(""));
    EXPECT_FALSE(XvfbDesktop::displayRangeFromEnvironment().has_value());
}

TEST(XvfbDesktopDisplaysTest, DesktopsTakeTheFreeDisplaysOfTheRangeInOrderAndLeaveNoFilesBehind) {
    const int first = firstOfTwoFreeDisplays(600);
    DisplaysVariable variable(std::to_string(first) + "-" + std::to_string(first + 1));

    auto one = std::make_unique<XvfbDesktop>(2, false);
    EXPECT_EQ(displayNumber(*one), first);
    auto two = std::make_unique<XvfbDesktop>(2, false);
    EXPECT_EQ(displayNumber(*two), first + 1);
    EXPECT_THROW(XvfbDesktop(2, false), std::runtime_error) << "the range is used up";

    // Ended, each server has removed its socket and lock file; the first number is free again.
    one.reset();
    EXPECT_FALSE(displayFilesExist(first));
    auto again = std::make_unique<XvfbDesktop>(2, false);
    EXPECT_EQ(displayNumber(*again), first);
    again.reset();
    two.reset();
    EXPECT_FALSE(displayFilesExist(first));
    EXPECT_FALSE(displayFilesExist(first + 1));
}

TEST(XvfbDesktopDisplaysTest, ADesktopWithItsWindowManagerAndClientsLeavesNoSocket) {
    // A number of its own, which no other test's server takes as soon as it is free.
    const int number = firstOfTwoFreeDisplays(650);
    DisplaysVariable variable(std::to_string(number));
    {
        XvfbDesktop x;
        ASSERT_EQ(displayNumber(x), number);
        x.spawn({testing::testClientPath(), "Left", "A window left open"});
        ASSERT_TRUE(x.waitUntil([&] { return x.clientTitled("A window left open").has_value(); },
                                XvfbDesktop::startTimeout))
            << x.diagnosis();
        ASSERT_TRUE(displayFilesExist(number));
    }
    EXPECT_FALSE(displayFilesExist(number));
}

// What a server killed on display `number` leaves: a socket nobody listens on, and a lock naming
// `holder` when it took one.
void leaveServerFiles(int number, std::optional<pid_t> holder) {
    if (holder) {
        std::ofstream("/tmp/.X" + std::to_string(number) + "-lock") << "     " << *holder << "\n";
    }
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    std::filesystem::create_directories("/tmp/.X11-unix");
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    ::close(descriptor);
}

void removeServerFiles(int number) {
    std::filesystem::remove("/tmp/.X" + std::to_string(number) + "-lock");
    std::filesystem::remove("/tmp/.X11-unix/X" + std::to_string(number));
}

TEST(XvfbDesktopDisplaysTest, TheFilesOfAKilledServerDoNotHoldItsDisplay) {
    const int number = firstOfTwoFreeDisplays(700);
    DisplaysVariable variable(std::to_string(number));
    // A process that has ended: its number names nobody.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);

    struct Case {
        const char* what;
        std::optional<pid_t> lockHolder;
        bool held;
    };
    const Case cases[] = {
        {"a socket alone (a server that took no lock)", std::nullopt, false},
        {"a socket and a lock naming a process that has ended", gone, false},
        {"a lock naming a process that runs", ::getpid(), true},
    };
    for (const Case& c : cases) {
        leaveServerFiles(number, c.lockHolder);
        if (c.held) {
            EXPECT_THROW(XvfbDesktop(2, false), std::runtime_error) << c.what;
        } else {
            std::unique_ptr<XvfbDesktop> x;
            EXPECT_NO_THROW(x = std::make_unique<XvfbDesktop>(2, false)) << c.what;
            if (x) {
                EXPECT_EQ(displayNumber(*x), number) << c.what;
            }
            x.reset();
            EXPECT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) << c.what;
        }
        removeServerFiles(number);
    }
}

// The kit's look for "a window a person can use" waits for what a person sees: while the window
// manager is too busy to handle a request to make another window active, the window in front is
// not ready (its place may be about to change), nor is the one asked for; once the window manager
// goes on, the window it made active is ready and the other, no longer holding the keyboard, is not.
TEST(XvfbDesktopSettledTest, NoWindowIsSettledWhileTheWindowManagerHasNotHandledAnActivation) {
    XvfbDesktop x;
    constexpr std::chrono::seconds deadline{20};
    const auto open = [&](const std::string& title) -> std::uint32_t {
        x.spawn({testing::testClientPath(), title, title});
        std::optional<std::uint32_t> window;
        EXPECT_TRUE(x.waitUntil(
            [&] { return (window = x.clientTitled(title)) && x.activeWindow() == window; }, deadline))
            << title << " was not made active: " << x.diagnosis();
        return window.value_or(0);
    };
    const std::uint32_t first = open("First");
    const std::uint32_t second = open("Second");
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    // The test client paints its window one colour: being shown is enough here.
    const testing::Settled ready{.focused = true, .drawn = [](const platform::Bitmap&) { return true; }};
    std::string unsettled;
    ASSERT_TRUE(x.waitUntil([&] { return x.settledOnTop(second, ready, &unsettled).has_value(); }, deadline))
        << unsettled;

    x.pauseWindowManager();
    x.requestActive(first);
    EXPECT_FALSE(x.settledOnTop(second, ready, &unsettled)) << "settled while a request waits";
    EXPECT_NE(unsettled.find("window manager"), std::string::npos) << unsettled;
    EXPECT_FALSE(x.settledOnTop(first, ready, &unsettled))
        << "settled before the window manager made it active";
    x.resumeWindowManager();

    EXPECT_TRUE(x.waitUntil([&] { return x.settledOnTop(first, ready, &unsettled).has_value(); }, deadline))
        << unsettled;
    EXPECT_FALSE(x.settledOnTop(second, ready)) << "the window no longer active is settled";
}

}  // namespace
}  // namespace velmar
