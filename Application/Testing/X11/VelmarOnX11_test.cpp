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

#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kDeadline = 20s;

std::vector<fs::path> filesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        files.push_back(entry.path());
    }
    return files;
}

class VelmarOnX11Test : public ::testing::Test {
protected:
    VelmarOnX11Test() { fs::create_directories(home()); }

    fs::path home() const { return folder_ / "home"; }
    fs::path logFile() const { return folder_ / "Velmar.log"; }

    // The desktop's environment (or none), with this test's home for everything stored.
    std::vector<std::string> environment(const testing::XvfbDesktop* desktop,
                                         std::optional<std::string> display = std::nullopt) const {
        std::vector<std::string> entries;
        if (desktop != nullptr) {
            entries = desktop->environmentEntries();
        } else if (const char* path = std::getenv("PATH")) {
            entries.push_back(std::string("PATH=") + path);
        }
        if (display) {
            std::erase_if(entries, [](const std::string& entry) { return entry.rfind("DISPLAY=", 0) == 0; });
            entries.push_back("DISPLAY=" + *display);
        }
        return testing::velmarEnvironment(entries, home());
    }

    std::unique_ptr<testing::VelmarProcess> start(const std::vector<std::string>& environment) {
        auto process = std::make_unique<testing::VelmarProcess>(
            folder_, environment, std::vector<std::string>{"--log", logFile().string()});
        if (!process->started()) {
            throw std::runtime_error("cannot start Velmar");
        }
        return process;
    }

    // Settings of someone who has run Velmar before: the first run is the onboarding's.
    void returningUser() {
        fs::create_directories(home() / ".config/velmar/defaults");
        std::ofstream(home() / ".config/velmar/defaults/com.hestovar.Velmar.json")
            << R"({"NotFirstLaunch": true, "log.level": "debug"})";
    }

    // Running with its hotkeys once its log says they are bound. Probing Super+Tab before then
    // could hold it at the moment Velmar claims it, and Velmar would rightly give it up.
    bool waitForHotkeys(testing::VelmarProcess& velmar) const {
        return velmar.waitUntil(
            [&] { return testing::readAll(logFile()).find("Hotkey enabled snapshot") != std::string::npos; },
            kDeadline);
    }

    base::testing::TemporaryFolder temporary_;
    fs::path folder_ = temporary_.path();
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
    ASSERT_TRUE(waitForHotkeys(*velmar)) << velmar->errors();
    EXPECT_TRUE(superTabIsTaken(x.display())) << "the cycle hotkey is not claimed: " << velmar->errors();
    ASSERT_TRUE(velmar->running()) << velmar->errors();

    velmar->signal(SIGTERM);
    EXPECT_EQ(velmar->waitForExit(kDeadline), 0) << velmar->errors();
    EXPECT_FALSE(superTabIsTaken(x.display())) << "the hotkey goes with the program";
}

// One Velmar per user: a second start while the first runs says so in one line and exits with 1,
// leaving the first with its hotkeys; once the first has ended, however, the next one starts.
// The second is told before it reads a setting, also on a display whose window manager has not
// come yet: waiting for it with the settings it had read, it would go on with a stale copy once
// the first had saved and ended, and write that back.
TEST_F(VelmarOnX11Test, ASecondStartFindsTheFirstAndExits) {
    testing::XvfbDesktop x;
    returningUser();
    auto first = start(environment(&x));
    ASSERT_TRUE(waitForHotkeys(*first)) << first->errors();

    testing::XvfbDesktop withoutWindowManager(2, false);
    struct Second {
        const char* name;
        const testing::XvfbDesktop* desktop;
    };
    for (const Second& c :
         {Second{"second", &x}, Second{"second-without-window-manager", &withoutWindowManager}}) {
        SCOPED_TRACE(c.name);
        const fs::path secondFolder = folder_ / c.name;
        fs::create_directories(secondFolder);
        testing::VelmarProcess second(
            secondFolder, environment(c.desktop),
            std::vector<std::string>{"--log", (secondFolder / "Velmar.log").string()});
        ASSERT_TRUE(second.started());
        EXPECT_EQ(second.waitForExit(kDeadline), 1) << second.errors();
        const std::string errors = second.errors();
        EXPECT_EQ(errors.rfind("Velmar: already running (process " + std::to_string(first->pid()) + ")", 0),
                  0u)
            << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_FALSE(fs::exists(secondFolder / "Velmar.log"));
    }
    EXPECT_TRUE(first->running());
    EXPECT_TRUE(superTabIsTaken(x.display())) << "the first keeps its hotkeys";

    first->signal(SIGKILL);
    first->waitForExit(kDeadline);
    const fs::path thirdFolder = folder_ / "third";
    fs::create_directories(thirdFolder);
    const fs::path thirdLog = thirdFolder / "Velmar.log";
    testing::VelmarProcess third(thirdFolder, environment(&x), std::vector<std::string>{"--log", thirdLog.string()});
    ASSERT_TRUE(third.started());
    EXPECT_TRUE(third.waitUntil(
        [&] { return testing::readAll(thirdLog).find("Hotkey enabled snapshot") != std::string::npos; }, kDeadline))
        << third.errors();
    third.signal(SIGTERM);
    EXPECT_EQ(third.waitForExit(kDeadline), 0) << third.errors();
}

// Without --log the log is the state folder's. It is kept there when that folder is the settings
// folder too, and left out, with one line on standard error, where it cannot be kept: Velmar
// runs either way. A first run, so that the onboarding's window shows that it does.
TEST_F(VelmarOnX11Test, TheDefaultLogNeverCostsTheSwitcher) {
    std::ofstream(folder_ / "a-file") << "not a folder";
    struct Case {
        const char* name;
        fs::path stateHome;
        bool kept;
    };
    const Case cases[] = {
        {"a state folder that is the settings folder", home() / ".config", true},
        {"a state folder that is a file", folder_ / "a-file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::XvfbDesktop x;  // its own, listing only this run's window
        const fs::path settings = home() / ".config/velmar/defaults/com.hestovar.Velmar.json";
        fs::remove_all(settings.parent_path());
        fs::create_directories(settings.parent_path());
        std::ofstream(settings) << R"({"log.level": "debug"})";
        auto env = environment(&x);
        env.push_back("XDG_STATE_HOME=" + c.stateHome.string());
        testing::VelmarProcess velmar(folder_, env, std::vector<std::string>{});
        ASSERT_TRUE(velmar.started());
        EXPECT_TRUE(velmar.waitUntil([&] { return !x.clientList().empty(); }, kDeadline))
            << "no window shown: " << velmar.errors() << x.diagnosis();
        const fs::path log = c.stateHome / "velmar" / "Velmar.log";
        if (c.kept) {
            EXPECT_TRUE(velmar.waitUntil([&] { return !testing::readAll(log).empty(); }, kDeadline));
            EXPECT_EQ(velmar.errors(), "");
        } else {
            const std::string said =
                "Velmar: no log file, its lines go to the system log only (name one with --log FILE): " +
                log.string() + ": its folder " + log.parent_path().string() +
                " cannot be used: Not a directory\n";
            EXPECT_TRUE(velmar.waitUntil([&] { return velmar.errors() == said; }, kDeadline))
                << velmar.errors();
        }
        velmar.signal(SIGTERM);
        EXPECT_EQ(velmar.waitForExit(kDeadline), 0) << velmar.errors();
    }
}

TEST_F(VelmarOnX11Test, ALostXServerIsReportedOnceAndEndsTheProgram) {
    auto x = std::make_unique<testing::XvfbDesktop>();
    returningUser();
    auto velmar = start(environment(x.get()));
    ASSERT_TRUE(waitForHotkeys(*velmar)) << velmar->errors();
    ASSERT_TRUE(superTabIsTaken(x->display())) << velmar->errors();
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
    // The instance lock is taken before the display is tried (see ASecondStartFindsTheFirstAndExits):
    // its file is all a run with a display named leaves.
    const fs::path lock = home() / ".config/velmar/instance.lock";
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
        const auto stored =
            c.display ? std::vector<fs::path>{lock.parent_path().parent_path(), lock.parent_path(), lock}
                      : std::vector<fs::path>{};
        auto files = filesBelow(home());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, stored) << "stored something";
        EXPECT_FALSE(fs::exists(logFile()));
        fs::remove_all(home() / ".config");
    }
}

TEST_F(VelmarOnX11Test, AnUnknownCommandKeySettingIsNamedAndNothingIsStored) {
    testing::XvfbDesktop x;
    const fs::path settings = home() / ".config/velmar/defaults/com.hestovar.Velmar.json";
    fs::create_directories(settings.parent_path());
    const std::string stored = R"({"NotFirstLaunch": true, "x11.commandKey": "hyper"})";
    std::ofstream(settings) << stored;

    auto velmar = start(environment(&x));
    EXPECT_EQ(velmar->waitForExit(kDeadline), 1);
    EXPECT_EQ(velmar->errors(), "Velmar: the setting \"x11.commandKey\" must be \"super\" or \"alt\"\n");
    EXPECT_EQ(testing::readAll(settings), stored);
    EXPECT_EQ(filesBelow(home()).size(), 5u) << "only the settings file, its folders and the instance lock";
    EXPECT_FALSE(fs::exists(logFile()));
}

}  // namespace
}  // namespace velmar
