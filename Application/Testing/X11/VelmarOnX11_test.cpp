// The Velmar executable on an X11 desktop, run as a person runs it (`Velmar --platform=x11`): it
// starts on the test's own Xvfb with openbox, takes its hotkeys from every application, ends when
// asked or when the X server goes; and on a display it cannot use it says why once, exits non-zero
// and stores nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Application/Testing/X11/XvfbDesktop.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kDeadline = 20s;

std::string readAll(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<fs::path> filesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

// One run of the executable with an environment of the test's choosing, its output in files; ended
// (its process group) whatever happens.
class VelmarProcess {
public:
    VelmarProcess(const fs::path& folder,
                  std::vector<std::string> environment,
                  std::vector<std::string> arguments)
        : output_(folder / "stdout.txt"), errors_(folder / "stderr.txt") {
        std::vector<std::string> argv{VELMAR_EXECUTABLE};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> argp;
        for (auto& argument : argv) {
            argp.push_back(argument.data());
        }
        argp.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& entry : environment) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, argp[0], &actions, &attributes, argp.data(), envp.data()) != 0) {
            pid_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        descriptor_ = pid_ > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)) : -1;
    }
    ~VelmarProcess() {
        if (pid_ > 0 && !status_) {
            ::kill(-pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }

    bool started() const { return pid_ > 0 && descriptor_ >= 0; }
    void signal(int number) { ::kill(pid_, number); }

    // The exit status once it has ended within the deadline: -1 when it ended by a signal.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout) {
        if (status_) {
            return status_;
        }
        pollfd ready{descriptor_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) {
            return std::nullopt;
        }
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return status_;
    }
    bool running() {
        pollfd ready{descriptor_, POLLIN, 0};
        return ::poll(&ready, 1, 0) == 0;
    }
    // Checks `condition` each time the process ends or a twentieth of a second passes, until it
    // holds, the process has ended or the deadline passes; whether it holds.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!condition()) {
            if (!running() || std::chrono::steady_clock::now() >= deadline) {
                return condition();
            }
            pollfd ready{descriptor_, POLLIN, 0};
            ::poll(&ready, 1, 50);
        }
        return true;
    }
    std::string errors() const { return readAll(errors_); }

private:
    fs::path output_;
    fs::path errors_;
    pid_t pid_ = 0;
    int descriptor_ = -1;
    std::optional<int> status_;
};

class VelmarOnX11Test : public ::testing::Test {
protected:
    VelmarOnX11Test() {
        char pattern[] = "/tmp/velmar-live-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        folder_ = pattern;
        fs::create_directories(home());
    }
    ~VelmarOnX11Test() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path home() const { return folder_ / "home"; }
    fs::path logFile() const { return folder_ / "Velmar.log"; }

    // The desktop's environment (or none), with this test's home for everything stored.
    std::vector<std::string> environment(const testing::XvfbDesktop* desktop,
                                         std::optional<std::string> display = std::nullopt) const {
        std::vector<std::string> entries;
        if (desktop != nullptr) {
            for (const auto& entry : desktop->environmentEntries()) {
                if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
                    entries.push_back(entry);
                }
            }
        } else if (const char* path = std::getenv("PATH")) {
            entries.push_back(std::string("PATH=") + path);
        }
        if (display) {
            std::erase_if(entries, [](const std::string& entry) { return entry.rfind("DISPLAY=", 0) == 0; });
            entries.push_back("DISPLAY=" + *display);
        }
        entries.push_back("HOME=" + home().string());
        entries.push_back("XDG_CONFIG_HOME=" + (home() / ".config").string());
        entries.push_back("XDG_DATA_HOME=" + (home() / ".local/share").string());
        entries.push_back("VELMAR_PLATFORM=x11");
        return entries;
    }

    std::unique_ptr<VelmarProcess> start(const std::vector<std::string>& environment) {
        auto process = std::make_unique<VelmarProcess>(folder_, environment,
                                                       std::vector<std::string>{"--log", logFile().string()});
        if (!process->started()) {
            throw std::runtime_error("cannot start Velmar");
        }
        return process;
    }

    // Settings of someone who has run Velmar before: the first run is the onboarding's.
    void returningUser() {
        fs::create_directories(home() / ".config/velmar/defaults");
        std::ofstream(home() / ".config/velmar/defaults/com.hestovar.Velmar.json")
            << R"({"NotFirstLaunch": true})";
    }

    fs::path folder_;
};

// Whether another client is refused Super+Tab on the display: then Velmar holds it.
bool superTabIsTaken(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    bool taken = false;
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0xff09 /* Tab */);
        if (codes != nullptr && *codes != XCB_NO_SYMBOL) {
            xcb_generic_error_t* error = xcb_request_check(
                connection, xcb_grab_key_checked(connection, 0, root, 64 /* Mod4 */, codes[0],
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            taken = error != nullptr;
            std::free(error);
        }
        std::free(codes);
        xcb_key_symbols_free(symbols);
    }
    xcb_disconnect(connection);
    return taken;
}

// A display number no server answers on.
std::string unusedDisplay() {
    for (int number = 917;; ++number) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (!fs::exists(socket) && !fs::exists(lock)) {
            return ":" + std::to_string(number);
        }
    }
}

TEST_F(VelmarOnX11Test, RunsOnTheDesktopWithItsHotkeysUntilAskedToEnd) {
    testing::XvfbDesktop x;
    returningUser();
    auto velmar = start(environment(&x));
    EXPECT_TRUE(velmar->waitUntil([&] { return superTabIsTaken(x.display()); }, kDeadline))
        << "the cycle hotkey is not claimed: " << velmar->errors();
    ASSERT_TRUE(velmar->running()) << velmar->errors();

    velmar->signal(SIGTERM);
    EXPECT_EQ(velmar->waitForExit(kDeadline), 0) << velmar->errors();
    EXPECT_FALSE(superTabIsTaken(x.display())) << "the hotkey goes with the program";
}

TEST_F(VelmarOnX11Test, ALostXServerIsReportedOnceAndEndsTheProgram) {
    auto x = std::make_unique<testing::XvfbDesktop>();
    returningUser();
    auto velmar = start(environment(x.get()));
    ASSERT_TRUE(velmar->waitUntil([&] { return superTabIsTaken(x->display()); }, kDeadline))
        << velmar->errors();
    x.reset();  // the server goes, with the window manager
    EXPECT_EQ(velmar->waitForExit(kDeadline), 1);
    EXPECT_EQ(velmar->errors(), "Velmar: The connection to the X server was lost\n");
}

TEST_F(VelmarOnX11Test, ADisplayItCannotUseIsOneMessageANonZeroExitAndNothingStored) {
    struct Case {
        const char* name;
        bool server;
        bool windowManager;
        bool display;  // whether DISPLAY names one
        const char* message;
    };
    const Case cases[] = {
        {"no DISPLAY", false, false, false, "Velmar: no X display: DISPLAY is not set"},
        {"a display that refuses the connection", false, false, true,
         "Velmar: Cannot connect to the X server at"},
        {"no EWMH window manager", true, false, true, "Velmar: No EWMH window manager runs on the X server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testing::XvfbDesktop> x;
        if (c.server) {
            x = std::make_unique<testing::XvfbDesktop>(2, c.windowManager);
        }
        std::vector<std::string> env =
            environment(x.get(), c.display && !x ? std::optional(unusedDisplay()) : std::nullopt);
        if (!c.display) {
            std::erase_if(env, [](const std::string& entry) { return entry.rfind("DISPLAY=", 0) == 0; });
        }
        auto velmar = start(env);
        EXPECT_EQ(velmar->waitForExit(kDeadline), 1);
        const std::string errors = velmar->errors();
        EXPECT_EQ(errors.rfind(c.message, 0), 0u) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_EQ(filesBelow(home()), std::vector<fs::path>{}) << "stored something";
        EXPECT_FALSE(fs::exists(logFile()));
    }
}

}  // namespace
}  // namespace velmar
