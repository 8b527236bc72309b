// Window tracking and raising on a real X server: each test runs its own Xvfb and openbox, opens
// real client windows and checks, through the program's own tracking controller, most-recently-used
// store and raiser, what it sees as the desktop changes under it.
#include <gtest/gtest.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Model/WindowRaiser.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Application/Testing/WindowTrackingHarness.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Screen/Screen.h"
#include "Platform/WindowServer/Spaces.h"
#include "Platform/Workspace/NotificationCenter.h"
#include "Platform/Workspace/Workspace.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Monitors.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Logging/NullLogger.h"

namespace velmar {
namespace {

using namespace std::chrono_literals;
namespace backend = platform::backend;

constexpr std::chrono::milliseconds kDeadline = 10s;

class X11DesktopTest : public ::testing::Test {
protected:
    X11DesktopTest() {
        std::string error =
            backend::start(backend::Kind::x11,
                           {x.display(), [this](const std::string& message) { lost.push_back(message); }});
        if (!error.empty()) {
            throw std::runtime_error(error);
        }
        tracking = std::make_unique<testing::WindowTrackingHarness>(logging::Level::info);
        tracking->start();
    }
    ~X11DesktopTest() override {
        tracking.reset();
        backend::stop();
    }

    // Applies what the X server reports and runs the program's work until `condition` holds or the
    // deadline passes. Virtual time moves on a little each round so that the tracker's delayed
    // re-reads run, unless the test holds it (to see what happens before a delay runs out).
    enum class Time { moves, holds };
    bool pumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds timeout = kDeadline,
                   Time time = Time::moves) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            dispatch::runUntilIdle();
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            backend::realDesktop()->processEvents(20ms);
            dispatch::runUntilIdle();
            if (time == Time::moves) {
                dispatch::advance(dispatch::seconds(0.05));
            }
        }
    }
    // The program's view of the desktop once it has applied everything the X server reported up to
    // now: a title set now is the last change, and it has been seen. Virtual time holds meanwhile.
    bool catchUp(std::uint32_t window, const std::string& title) {
        x.setTitle(window, title);
        return pumpUntil([&] { return tracks(title); }, kDeadline, Time::holds);
    }

    // What the model and the X server hold, for failure messages.
    std::string state() {
        std::string text = "model:";
        auto& model = platform::headless::HeadlessDesktop::shared();
        for (const auto& window : model.windows()) {
            text += " [" + std::to_string(window.number) + " pid " + std::to_string(window.pid) + " '" +
                    window.title + "']";
        }
        text += " front " + std::to_string(model.frontmostPid().value_or(0));
        text += "; " + x.diagnosis() + "; X active " + std::to_string(x.activeWindow().value_or(0)) +
                " desktop " + std::to_string(x.currentDesktop().value_or(99)) + "; order " +
                ::testing::PrintToString(recentTitles());
        auto lines = tracking->log->messages();
        for (std::size_t index = lines.size() > 25 ? lines.size() - 25 : 0; index < lines.size(); ++index) {
            text += "\n  log: " + lines[index];
        }
        return text;
    }

    // Lets the tracker's delayed re-reads of newly seen applications (up to 2 s) run.
    void settleReads() {
        dispatch::runUntilIdle();
        dispatch::advance(dispatch::seconds(2.5));
        dispatch::runUntilIdle();
    }

    // Titles of the most-recently-used order, most recent first.
    std::vector<std::string> recentTitles() {
        std::vector<std::string> titles;
        for (const auto& [process, window] : tracking->lastFocusWindowDataStore->sortedWindows()) {
            titles.push_back(window->title);
        }
        return titles;
    }
    bool tracks(const std::string& title) {
        auto titles = recentTitles();
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }
    std::optional<Window> tracked(const std::string& title) {
        for (const auto& [process, window] : tracking->lastFocusWindowDataStore->sortedWindows()) {
            if (window->title == title) {
                return *window;
            }
        }
        return std::nullopt;
    }

    std::uint32_t client(const std::string& title) {
        std::optional<std::uint32_t> window;
        x.waitUntil([&] { return (window = x.clientTitled(title)).has_value(); }, kDeadline);
        if (!window) {
            throw std::runtime_error("no client window titled " + title + ": " + state());
        }
        return *window;
    }
    void activate(std::uint32_t window) { x.run({"xdotool", "windowactivate", std::to_string(window)}); }
    // Whether the model has followed the X server's active window (and with it every earlier
    // activation): then the next activation of another window is a change the model reports.
    bool followsActiveWindow() {
        auto active = x.activeWindow();
        auto window = active ? backend::realDesktop()->modelWindow(*active) : std::nullopt;
        auto& model = platform::headless::HeadlessDesktop::shared();
        auto front = model.frontmostPid();
        return window && front && model.focusedWindow(*front) == *window;
    }

    // Waits until every one of the windows is on screen, as a person sees them before picking one.
    bool shown(const std::vector<std::uint32_t>& windows) {
        return x.waitUntil(
            [&] {
                return std::all_of(windows.begin(), windows.end(),
                                   [&](std::uint32_t w) { return x.viewable(w); });
            },
            kDeadline);
    }

    // Activates a window with xdotool once it is on screen, as a person picks a window they see, and
    // waits until the X server, then the program, have it active (a new window may come first in the
    // order of use before it is ever active).
    bool activateAndFollow(std::uint32_t window, const std::string& title) {
        // Listed is not yet shown: the window manager passes over a request for a window it is
        // still placing. The program's part is checked only once the X server reports it active.
        if (!x.waitUntil([&] { return x.viewable(window); }, kDeadline)) {
            ADD_FAILURE() << title << " was never shown: " << state();
            return false;
        }
        activate(window);
        if (!x.waitUntil([&] { return x.activeWindow() == window; }, kDeadline)) {
            ADD_FAILURE() << "the X server never made " << title << " active: " << state();
            return false;
        }
        return pumpUntil([&] {
            auto front = platform::workspace::frontmostApplication();
            auto record = tracked(title);
            return front && record && front->processIdentifier() == record->pid &&
                   recentTitles().front() == title;
        });
    }

    testing::XvfbDesktop x;
    dispatch::DeterministicScope scope;
    std::vector<std::string> lost;
    std::unique_ptr<testing::WindowTrackingHarness> tracking;
};

TEST_F(X11DesktopTest, TracksRealWindowsInTheirOrderOfUseThroughRetitlingClosingAndQuitting) {
    x.spawn({testing::testClientPath(), "Alpha", "Alpha One", "Alpha Two"});
    const pid_t beta = x.spawn({testing::testClientPath(), "Beta", "Beta Main"});
    ASSERT_TRUE(pumpUntil([&] { return tracks("Alpha One") && tracks("Alpha Two") && tracks("Beta Main"); }))
        << state();
    settleReads();

    const std::uint32_t alphaOne = client("Alpha One");
    const std::uint32_t alphaTwo = client("Alpha Two");
    const std::uint32_t betaMain = client("Beta Main");
    struct Step {
        std::uint32_t window;
        std::string title;
    };
    // A new window comes first in the order of use even when the window manager does not focus it,
    // so the first activation is of a window that is not active now: activating the active window
    // changes nothing on the desktop.
    ASSERT_TRUE(shown({alphaOne, alphaTwo, betaMain})) << state();
    ASSERT_TRUE(pumpUntil([&] { return followsActiveWindow(); })) << state();
    const Step first =
        x.activeWindow() == alphaTwo ? Step{alphaOne, "Alpha One"} : Step{alphaTwo, "Alpha Two"};
    for (const Step& step :
         {first, Step{betaMain, "Beta Main"}, Step{alphaTwo, "Alpha Two"}, Step{alphaOne, "Alpha One"}}) {
        EXPECT_TRUE(activateAndFollow(step.window, step.title))
            << "after activating " << step.title << " (" << step.window << "): " << state();
    }
    EXPECT_EQ(recentTitles(), (std::vector<std::string>{"Alpha One", "Alpha Two", "Beta Main"}));

    // A title changed by the client's own property is seen, the order kept.
    x.run({"xprop", "-id", std::to_string(alphaTwo), "-f", "_NET_WM_NAME", "8u", "-set", "_NET_WM_NAME",
           "Alpha Two — renamed"});
    EXPECT_TRUE(pumpUntil([&] { return tracks("Alpha Two — renamed"); }))
        << ::testing::PrintToString(recentTitles());
    EXPECT_EQ(recentTitles(), (std::vector<std::string>{"Alpha One", "Alpha Two — renamed", "Beta Main"}));

    // A closed window goes; its application's other window stays.
    x.run({"xdotool", "windowclose", std::to_string(alphaTwo)});
    EXPECT_TRUE(pumpUntil([&] { return !tracks("Alpha Two — renamed"); }))
        << ::testing::PrintToString(recentTitles());
    EXPECT_EQ(recentTitles(), (std::vector<std::string>{"Alpha One", "Beta Main"}));

    // A quit application goes with its window.
    const auto betaWindow = tracked("Beta Main");
    ASSERT_TRUE(betaWindow.has_value());
    const auto betaPid = betaWindow->pid;
    x.kill(beta);
    EXPECT_TRUE(pumpUntil([&] { return !tracks("Beta Main"); })) << ::testing::PrintToString(recentTitles());
    EXPECT_EQ(recentTitles(), (std::vector<std::string>{"Alpha One"}));
    EXPECT_FALSE(tracking->windowDataStore->process(betaPid).has_value());
    EXPECT_TRUE(lost.empty());
}

TEST_F(X11DesktopTest, RaisingAWindowOnTheOtherDesktopShowsThatDesktopAndMakesTheWindowActive) {
    x.spawn({testing::testClientPath(), "Gamma", "Gamma Here"});
    x.spawn({testing::testClientPath(), "Delta", "Delta There"});
    const std::uint32_t here = client("Gamma Here");
    const std::uint32_t there = client("Delta There");
    // Both are seen on the shown desktop, as windows are; then Delta moves to the other desktop.
    ASSERT_TRUE(pumpUntil([&] { return tracks("Gamma Here") && tracks("Delta There"); })) << state();
    settleReads();
    ASSERT_TRUE(shown({here, there})) << state();
    ASSERT_TRUE(pumpUntil([&] { return followsActiveWindow(); })) << state();
    if (x.activeWindow() == there) {
        ASSERT_TRUE(activateAndFollow(here, "Gamma Here")) << state();
    }
    ASSERT_TRUE(activateAndFollow(there, "Delta There")) << state();
    x.run({"xdotool", "set_desktop_for_window", std::to_string(there), "1"});
    activate(here);
    ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == here && x.currentDesktop() == 0u; }, kDeadline));
    ASSERT_TRUE(pumpUntil([&] {
        auto spaces = platform::windowserver::copySpacesForWindows(
            platform::windowserver::defaultConnection(), platform::windowserver::spaceAll,
            {tracked("Delta There")->windowID});
        return spaces && spaces->asList() && spaces->asList()->size() == 1 &&
               spaces->asList()->front().numberAs<std::uint64_t>() == 2u &&
               recentTitles().front() == "Gamma Here";
    })) << ::testing::PrintToString(recentTitles())
        << " model front pid " << platform::headless::HeadlessDesktop::shared().frontmostPid().value_or(0)
        << " delta pid " << tracked("Delta There")->pid << " spaces "
        << platform::windowserver::copySpacesForWindows(platform::windowserver::defaultConnection(),
                                                        platform::windowserver::spaceAll,
                                                        {tracked("Delta There")->windowID})
               ->description();

    auto api = std::make_shared<AccessibilityAPI>(std::make_shared<testing::CountingAPIDisabledListener>(),
                                                  std::make_shared<logging::NullLogger>());
    auto raiser =
        std::make_shared<WindowRaiser>(dispatch::Queue::concurrent("MixedListSwitcher.raiserQueue"), api);
    raiser->raise(*tracked("Delta There"));

    EXPECT_TRUE(pumpUntil([&] {
        return x.currentDesktop() == 1u && x.activeWindow() == there &&
               recentTitles().front() == "Delta There";
    })) << "desktop "
        << x.currentDesktop().value_or(99) << ", active " << x.activeWindow().value_or(0) << " (want "
        << there << "): " << ::testing::PrintToString(recentTitles());
}

// On a person's session the desktop reads the server on a thread of its own while other threads
// ask the server things; the events those requests read along with their replies must be applied
// too, and the thread must end with the desktop.
TEST_F(X11DesktopTest, TheEventThreadAppliesChangesBesideOtherRequestsAndEndsWithTheDesktop) {
    x.spawn({testing::testClientPath(), "Zeta", "Zeta One"});
    ASSERT_TRUE(pumpUntil([&] { return tracks("Zeta One"); })) << state();
    const std::uint32_t window = client("Zeta One");
    const auto number = backend::realDesktop()->modelWindow(window);
    ASSERT_TRUE(number.has_value());
    auto modelTitle = [&] {
        for (const auto& known : platform::headless::HeadlessDesktop::shared().windows()) {
            if (known.number == *number) {
                return known.title;
            }
        }
        return std::string();
    };

    backend::realDesktop()->startEventThread();
    for (int round = 0; round < 5; ++round) {
        const std::string title = "Zeta " + std::to_string(round);
        x.setTitle(window, title);
        const auto end = std::chrono::steady_clock::now() + kDeadline;
        bool seen = false;
        while (!(seen = modelTitle() == title) && std::chrono::steady_clock::now() < end) {
            backend::realDesktop()->pointerLocation();  // a request and its reply on the same connection
        }
        EXPECT_TRUE(seen) << "round " << round << ": the model says '" << modelTitle() << "'";
    }

    auto stopped = std::async(std::launch::async, [] { backend::stop(); });
    EXPECT_EQ(stopped.wait_for(kDeadline), std::future_status::ready) << "the event thread did not end";
    EXPECT_TRUE(lost.empty());
}

// The model's record of the client window titled so, once the desktop has it.
std::optional<platform::headless::WindowState> modelWindowTitled(const std::string& title) {
    for (const auto& window : platform::headless::HeadlessDesktop::shared().windows()) {
        if (window.title == title) {
            return window;
        }
    }
    return std::nullopt;
}

TEST_F(X11DesktopTest, PanelsDocksAndWindowsThatSkipTheTaskBarAreLeftOutOfTheWindowsToSwitchTo) {
    x.spawn({testing::testClientPath(), "--type", "DOCK", "Panel", "Panel Strip"});
    x.spawn({testing::testClientPath(), "--type", "DESKTOP", "Desk", "Desk Picture"});
    x.spawn({testing::testClientPath(), "--state", "SKIP_TASKBAR", "Quiet", "Quiet Helper"});
    x.spawn({testing::testClientPath(), "--type", "DIALOG", "Asker", "Asker Question"});
    x.spawn({testing::testClientPath(), "--transient", "Parent", "Parent Main", "Parent Child"});
    // A real panel too: trayer's window is a dock that skips the task bar and the pager.
    x.spawn({"trayer", "--edge", "bottom"});
    ASSERT_TRUE(pumpUntil([&] {
        return tracks("Asker Question") && tracks("Parent Main") && tracks("Parent Child") &&
               modelWindowTitled("Panel Strip") && modelWindowTitled("Desk Picture") &&
               modelWindowTitled("Quiet Helper") && modelWindowTitled("panel");
    })) << state();
    settleReads();
    for (const char* left : {"Panel Strip", "Desk Picture", "Quiet Helper", "panel"}) {
        EXPECT_FALSE(tracks(left)) << left << ": " << state();
    }
    EXPECT_EQ(modelWindowTitled("Asker Question")->subrole, "AXDialog");
    EXPECT_EQ(modelWindowTitled("Parent Main")->subrole, "AXStandardWindow");
    EXPECT_EQ(modelWindowTitled("Parent Child")->subrole, "AXDialog");  // transient, without a type

    // A window that becomes a dock leaves the list, and comes back when it is normal again.
    const std::uint32_t main = client("Parent Main");
    x.run({"xprop", "-id", std::to_string(main), "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
           "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DOCK"});
    EXPECT_TRUE(pumpUntil([&] { return !tracks("Parent Main"); })) << state();
    x.run({"xprop", "-id", std::to_string(main), "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
           "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL"});
    EXPECT_TRUE(pumpUntil([&] { return tracks("Parent Main"); })) << state();
    EXPECT_TRUE(tracks("Parent Child"));
    EXPECT_TRUE(lost.empty());
}

TEST_F(X11DesktopTest, ApplicationsGetTheIconsTheirWindowsCarry) {
    x.spawn({testing::testClientPath(), "--icon", "16:FF0000", "--icon", "64:00FF00", "--icon", "256:0000FF",
             "Iconic", "Iconic Window"});
    x.spawn({"xterm", "-T", "Terminal Window"});
    x.spawn({"xclock", "-title", "Clock Window"});
    ASSERT_TRUE(pumpUntil([&] {
        return tracks("Iconic Window") && tracks("Terminal Window") && tracks("Clock Window");
    })) << state();
    auto iconOf = [&](const std::string& title) {
        auto application = platform::workspace::runningApplication(tracked(title)->pid);
        return application ? application->icon() : std::nullopt;
    };
    // The image nearest what an icon cell asks (32 points on this display): 64 pixels, green.
    auto iconic = iconOf("Iconic Window");
    ASSERT_TRUE(iconic.has_value());
    EXPECT_EQ(iconic->pixelsWide(), 64);
    EXPECT_EQ(iconic->pixel(10, 10), 0xFF00FF00u);
    // (A window without an icon of its own is not tried here: openbox gives such windows its own
    // _NET_WM_ICON, which then is their icon.)
    // xterm and xclock carry icon pixmaps (WM_HINTS): real pictures, not one colour.
    for (const char* title : {"Terminal Window", "Clock Window"}) {
        auto icon = iconOf(title);
        ASSERT_TRUE(icon.has_value()) << title;
        EXPECT_TRUE(icon->hasPixelBuffer()) << title;
        bool varied = false;
        for (int y = 0; y < icon->pixelsHigh() && !varied; ++y) {
            for (int x0 = 0; x0 < icon->pixelsWide() && !varied; ++x0) {
                varied = icon->pixel(x0, y) != icon->pixel(0, 0);
            }
        }
        EXPECT_TRUE(varied) << title << " has a flat icon " << icon->description();
    }
    EXPECT_TRUE(lost.empty());
}

TEST_F(X11DesktopTest, AWindowManagerRestartKeepsEveryWindowAndItsPlaceInTheOrderOfUse) {
    for (const char* title : {"Alpha", "Bravo", "Charlie"}) {
        x.spawn({testing::testClientPath(), title, title});
    }
    ASSERT_TRUE(pumpUntil([&] { return tracks("Alpha") && tracks("Bravo") && tracks("Charlie"); }))
        << state();
    settleReads();
    const std::uint32_t alpha = client("Alpha");
    const std::uint32_t bravo = client("Bravo");
    const std::uint32_t charlie = client("Charlie");
    // An order of use of the test's own. A new window comes first in it even when it is not
    // focused, so the first activation must be of a window that is not active now.
    ASSERT_TRUE(shown({alpha, bravo, charlie})) << state();
    ASSERT_TRUE(pumpUntil([&] { return followsActiveWindow(); })) << state();
    std::vector<std::pair<std::uint32_t, std::string>> uses{
        {charlie, "Charlie"}, {alpha, "Alpha"}, {bravo, "Bravo"}};
    if (x.activeWindow() == charlie) {
        uses.insert(uses.begin(), {bravo, "Bravo"});
    }
    for (const auto& [window, title] : uses) {
        ASSERT_TRUE(activateAndFollow(window, title)) << state();
    }
    ASSERT_EQ(recentTitles(), (std::vector<std::string>{"Bravo", "Alpha", "Charlie"})) << state();
    std::map<std::string, WindowID> numbers;
    for (const char* title : {"Alpha", "Bravo", "Charlie"}) {
        numbers[title] = tracked(title)->windowID;
    }

    // The desktop follows the restart as it happens (the window manager lists no window for a
    // while), as it does in a session.
    auto follow = [] {
        backend::realDesktop()->processEvents(0ms);
        dispatch::runUntilIdle();
    };
    ASSERT_TRUE(x.restartWindowManager(kDeadline, follow)) << "openbox did not come back: " << state();
    ASSERT_TRUE(catchUp(charlie, "Charlie again")) << state();
    numbers["Charlie again"] = numbers["Charlie"];
    const std::vector<std::string> order{"Bravo", "Alpha", "Charlie again"};
    auto unchanged = [&] {
        for (const auto& title : order) {
            auto window = tracked(title);
            EXPECT_TRUE(window && window->windowID == numbers[title])
                << title << " was closed and opened again: " << state();
        }
        EXPECT_EQ(recentTitles(), order) << state();
    };
    unchanged();
    // Listed again, they stay once the grace has run out.
    dispatch::advance(platform::x11::X11Desktop::kUnmanagedGrace + dispatch::seconds(1));
    backend::realDesktop()->processEvents(20ms);
    dispatch::runUntilIdle();
    unchanged();
    EXPECT_TRUE(lost.empty());
}

// As a person changes the resolution of their screen (xrandr): the server's one output shows a new
// mode of `width` × `height` and the screen takes that size. False when the server refuses a step.
bool changeScreenSize(const std::string& display, std::uint16_t width, std::uint16_t height) {
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    bool done = false;
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        std::free(
            xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr));
        xcb_randr_get_screen_resources_current_reply_t* resources =
            xcb_randr_get_screen_resources_current_reply(
                connection, xcb_randr_get_screen_resources_current(connection, root), nullptr);
        if (resources != nullptr && resources->num_outputs > 0 && resources->num_crtcs > 0) {
            xcb_randr_output_t output = xcb_randr_get_screen_resources_current_outputs(resources)[0];
            const xcb_randr_crtc_t crtc = xcb_randr_get_screen_resources_current_crtcs(resources)[0];
            const std::string name = std::to_string(width) + "x" + std::to_string(height);
            xcb_randr_mode_info_t mode{};
            mode.width = width;
            mode.height = height;
            mode.htotal = width;
            mode.vtotal = height;
            mode.dot_clock = 60u * width * height;
            mode.name_len = static_cast<std::uint16_t>(name.size());
            xcb_randr_create_mode_reply_t* made = xcb_randr_create_mode_reply(
                connection,
                xcb_randr_create_mode(connection, root, mode, static_cast<std::uint32_t>(name.size()),
                                      name.c_str()),
                nullptr);
            xcb_randr_set_crtc_config_reply_t* set = nullptr;
            if (made != nullptr &&
                xcb_request_check(connection, xcb_randr_add_output_mode_checked(connection, output,
                                                                                made->mode)) == nullptr) {
                set = xcb_randr_set_crtc_config_reply(
                    connection,
                    xcb_randr_set_crtc_config(connection, crtc, XCB_CURRENT_TIME, resources->config_timestamp,
                                              0, 0, made->mode, XCB_RANDR_ROTATION_ROTATE_0, 1, &output),
                    nullptr);
            }
            // At 96 pixels an inch.
            xcb_generic_error_t* refused =
                set == nullptr || set->status != XCB_RANDR_SET_CONFIG_SUCCESS
                    ? nullptr
                    : xcb_request_check(connection, xcb_randr_set_screen_size_checked(
                                                        connection, root, width, height,
                                                        static_cast<std::uint32_t>(width * 254 / 960),
                                                        static_cast<std::uint32_t>(height * 254 / 960)));
            done = set != nullptr && set->status == XCB_RANDR_SET_CONFIG_SUCCESS && refused == nullptr;
            std::free(refused);
            std::free(set);
            std::free(made);
        }
        std::free(resources);
    }
    xcb_disconnect(connection);
    return done;
}

// The count of desktops and the screen change under the windows (desktops added or removed, another
// resolution, as with a monitor plugged in): the windows stay, with their numbers and their place in
// the order of use, and only their spaces change. A window whose desktop goes lands on one there is.
TEST_F(X11DesktopTest, AChangeOfTheDesktopsOrOfTheScreenKeepsEveryWindowAndItsPlaceInTheOrderOfUse) {
    const std::vector<std::string> titles{"Uno", "Dos", "Tres", "Cuatro"};
    for (const std::string& title : titles) {
        x.spawn({testing::testClientPath(), title, title});
    }
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(titles.begin(), titles.end(),
                           [&](const std::string& title) { return tracks(title); });
    })) << state();
    settleReads();
    std::map<std::string, std::uint32_t> windows;
    for (const std::string& title : titles) {
        windows[title] = client(title);
    }
    ASSERT_TRUE(shown({windows["Uno"], windows["Dos"], windows["Tres"], windows["Cuatro"]})) << state();
    ASSERT_TRUE(pumpUntil([&] { return followsActiveWindow(); })) << state();
    // An order of use unlike the order the windows came in; the first activation is of a window
    // that is not active now.
    std::vector<std::string> uses{"Dos", "Cuatro", "Uno", "Tres"};
    if (x.activeWindow() == windows["Dos"]) {
        uses.insert(uses.begin(), "Uno");
    }
    for (const std::string& title : uses) {
        ASSERT_TRUE(activateAndFollow(windows[title], title)) << state();
    }
    const std::vector<std::string> order{"Tres", "Uno", "Cuatro", "Dos"};
    ASSERT_EQ(recentTitles(), order) << state();
    std::map<std::string, WindowID> numbers;
    for (const std::string& title : titles) {
        numbers[title] = tracked(title)->windowID;
    }
    // Cuatro on the second desktop, which will go.
    x.run({"xdotool", "set_desktop_for_window", std::to_string(windows["Cuatro"]), "1"});

    auto& model = platform::headless::HeadlessDesktop::shared();
    // The spaces the program is told a window is on.
    auto spacesOf = [&](const std::string& title) {
        std::vector<std::uint64_t> spaces;
        auto list = platform::windowserver::copySpacesForWindows(
            platform::windowserver::defaultConnection(), platform::windowserver::spaceAll, {numbers[title]});
        if (list && list->asList()) {
            for (const auto& space : *list->asList()) {
                spaces.push_back(space.numberAs<std::uint64_t>().value_or(0));
            }
        }
        return spaces;
    };
    using platform::x11::X11Monitors;
    ASSERT_TRUE(pumpUntil([&] {
        return spacesOf("Cuatro") == std::vector<std::uint64_t>{X11Monitors::space(0, 1)};
    })) << state();

    auto unchanged = [&](const std::string& step) {
        for (const std::string& title : titles) {
            auto window = tracked(title);
            EXPECT_TRUE(window && window->windowID == numbers[title])
                << step << ": " << title << " was closed and opened again: " << state();
            // On a space of a display there is.
            const auto spaces = spacesOf(title);
            ASSERT_EQ(spaces.size(), 1u) << step << ": " << title;
            const auto identifiers = model.displayIdentifiers();
            EXPECT_TRUE(std::any_of(identifiers.begin(), identifiers.end(),
                                    [&](const std::string& display) {
                                        const auto shown = model.spaces(display);
                                        return std::find(shown.begin(), shown.end(), spaces.front()) !=
                                               shown.end();
                                    }))
                << step << ": " << title << " is on space " << spaces.front();
        }
        EXPECT_EQ(recentTitles(), order) << step << ": " << state();
    };
    auto spaceCount = [&] {
        auto identifiers = model.displayIdentifiers();
        return identifiers.size() == 1 ? model.spaces(identifiers.front()).size() : 0;
    };

    x.run({"xdotool", "set_num_desktops", "5"});
    ASSERT_TRUE(pumpUntil([&] { return spaceCount() == 5; })) << state();
    EXPECT_EQ(spacesOf("Cuatro"), std::vector<std::uint64_t>{X11Monitors::space(0, 1)});
    unchanged("five desktops");

    x.run({"xdotool", "set_num_desktops", "1"});
    ASSERT_TRUE(pumpUntil([&] {
        return spaceCount() == 1 &&
               spacesOf("Cuatro") == std::vector<std::uint64_t>{X11Monitors::space(0, 0)};
    })) << state();
    unchanged("one desktop");

    ASSERT_TRUE(changeScreenSize(x.display(), 1024, 768));
    ASSERT_TRUE(pumpUntil([&] {
        auto screens = platform::screen::screens();
        return screens.size() == 1 && screens[0].frame == platform::Rect(0, 0, 1024, 768);
    })) << state();
    unchanged("another resolution");
    EXPECT_TRUE(lost.empty());
}

TEST_F(X11DesktopTest, WindowsClosedOrWithdrawnByTheirClientsGoAtOnceEvenWhileNoWindowManagerRuns) {
    const pid_t kilo = x.spawn({testing::testClientPath(), "Kilo", "Kilo"});
    x.spawn({testing::testClientPath(), "Lima", "Lima"});
    x.spawn({testing::testClientPath(), "Mike", "Mike"});
    x.spawn({testing::testClientPath(), "Oscar", "Oscar"});
    ASSERT_TRUE(pumpUntil([&] { return tracks("Kilo") && tracks("Lima") && tracks("Mike") && tracks("Oscar"); }))
        << state();
    settleReads();
    const std::uint32_t lima = client("Lima");
    const std::uint32_t oscar = client("Oscar");

    // Withdrawn while managed: the window manager lists it no more, and it goes without delay.
    x.run({"xdotool", "windowunmap", std::to_string(client("Mike"))});
    EXPECT_TRUE(pumpUntil([&] { return !tracks("Mike"); }, kDeadline, Time::holds)) << state();

    // With the window manager gone its windows are kept for a while; one destroyed or withdrawn
    // meanwhile goes at once, the other stays.
    ASSERT_TRUE(x.stopWindowManager(kDeadline)) << state();
    ASSERT_TRUE(catchUp(lima, "Lima unmanaged")) << state();
    ASSERT_TRUE(tracks("Kilo") && tracks("Oscar")) << state();
    x.kill(kilo);
    EXPECT_TRUE(pumpUntil([&] { return !tracks("Kilo"); }, kDeadline, Time::holds)) << state();
    x.run({"xdotool", "windowunmap", std::to_string(oscar)});
    EXPECT_TRUE(pumpUntil([&] { return !tracks("Oscar"); }, kDeadline, Time::holds)) << state();
    EXPECT_TRUE(tracks("Lima unmanaged")) << state();
    EXPECT_TRUE(lost.empty());
}

TEST_F(X11DesktopTest, AWindowLetGoByTheWindowManagerAndNotTakenUpAgainGoesWhenTheGraceRunsOut) {
    x.spawn({testing::testClientPath(), "November", "November"});
    ASSERT_TRUE(pumpUntil([&] { return tracks("November"); })) << state();
    settleReads();
    const std::uint32_t november = client("November");
    const auto number = tracked("November")->windowID;

    ASSERT_TRUE(x.stopWindowManager(kDeadline)) << state();
    ASSERT_TRUE(catchUp(november, "November unmanaged")) << state();
    const auto grace = platform::x11::X11Desktop::kUnmanagedGrace;
    dispatch::advance(grace - dispatch::seconds(0.5));
    backend::realDesktop()->processEvents(20ms);
    dispatch::runUntilIdle();
    ASSERT_TRUE(tracks("November unmanaged")) << "gone before the grace ran out: " << state();
    EXPECT_EQ(tracked("November unmanaged")->windowID, number);

    dispatch::advance(dispatch::seconds(1));
    EXPECT_TRUE(pumpUntil([&] { return !tracks("November unmanaged"); }, kDeadline, Time::holds)) << state();
    EXPECT_FALSE(platform::headless::HeadlessDesktop::shared().window(number).has_value()) << state();
    EXPECT_TRUE(lost.empty());
}

// An application that sets a new _NET_WM_ICON while it runs: the program's record of it (what the
// switcher shows) follows. The icon is read again only on a change of it: hints that only ask for
// attention, and the same icon set once more, announce nothing.
TEST_F(X11DesktopTest, AnApplicationsIconFollowsItsWindowsNewNetWmIcon) {
    // Shared with the observer, which a failed assertion may leave registered past the test.
    auto announced = std::make_shared<int>(0);
    auto token = platform::workspace::notificationCenter().addObserver(
        std::string(platform::workspace::notifications::applicationIconDidChange), std::nullopt,
        [announced](const platform::workspace::Notification&) { ++*announced; });
    x.spawn({testing::testClientPath(), "--icon", "32:FF0000", "Changing", "Changing Window"});
    ASSERT_TRUE(pumpUntil([&] { return tracks("Changing Window"); })) << state();
    const std::uint32_t window = client("Changing Window");
    // The colour in the middle of the icon the program holds for the window's application.
    auto shownColour = [&]() -> std::optional<std::uint32_t> {
        for (const auto& [process, held] : tracking->lastFocusWindowDataStore->sortedWindows()) {
            if (held->title == "Changing Window" && process->icon) {
                return process->icon->pixel(process->icon->pixelsWide() / 2, process->icon->pixelsHigh() / 2);
            }
        }
        return std::nullopt;
    };
    ASSERT_EQ(shownColour(), 0xFFFF0000u);
    const int announcedAtStart = *announced;

    x.setIcon(window, 32, 0xFF0000FFu);
    EXPECT_TRUE(pumpUntil([&] { return shownColour() == 0xFF0000FFu; }))
        << "shows " << std::hex << shownColour().value_or(0) << "; " << state();
    auto application = platform::workspace::runningApplication(tracked("Changing Window")->pid);
    ASSERT_TRUE(application && application->icon());
    EXPECT_EQ(application->icon()->pixel(16, 16), 0xFF0000FFu);
    EXPECT_EQ(*announced, announcedAtStart + 1);

    // No change of the icon: nothing announced. A new title afterwards shows when the X server's
    // events up to it have been applied.
    x.setUrgent(window);
    x.setIcon(window, 32, 0xFF0000FFu);
    x.setTitle(window, "Changing Window (2)");
    ASSERT_TRUE(pumpUntil([&] { return tracks("Changing Window (2)"); })) << state();
    EXPECT_EQ(*announced, announcedAtStart + 1);
    platform::workspace::notificationCenter().removeObserver(token);
    EXPECT_TRUE(lost.empty());
}

TEST_F(X11DesktopTest, ALostConnectionIsReportedOnce) {
    x.spawn({testing::testClientPath(), "Epsilon", "Epsilon Only"});
    ASSERT_TRUE(pumpUntil([&] { return tracks("Epsilon Only"); })) << state();
    x.killAll();  // the server goes away with the window manager and the client
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (lost.empty() && std::chrono::steady_clock::now() < deadline) {
        backend::realDesktop()->processEvents(100ms);
    }
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(backend::realDesktop()->processEvents(0ms));
    }
    EXPECT_EQ(lost, (std::vector<std::string>{"The connection to the X server was lost"}));
}

}  // namespace
}  // namespace velmar
