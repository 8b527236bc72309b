// What a person's session with Velmar relies on, on a real X11 desktop: the tutorial's lessons
// readable above the switcher they teach, Velmar going on after `xkill` ended its connection to the
// display, and the onboarding appearing where it stays, drawn. `Velmar --platform=x11` runs on the
// test's own Xvfb with openbox (and a tray where the test needs one); every step is kept as a
// screenshot in the build folder (x11-artefacts/lessons-*.png) for a person to look at.
#include <cairo.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Application/Testing/X11/TextWidth.h"
#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XTestInput.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Render/TextPainter.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::RootRect;
using testing::showsSomething;

constexpr std::chrono::milliseconds kDeadline = 20s;
constexpr std::uint32_t kSuperL = 0xffeb;
constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kShiftL = 0xffe1;
// Two windows whose titles a lesson can name, of widths no one mistakes for each other.
const std::string kShortTitle = "Ledger";
const std::string kLongTitle = "Quarterly planning notes";
using testing::kTextWidthSlack;
using testing::laidOutWidth;

// How wide the ink is in rows [top, bottom) of a picture, on what most of those rows show; 0 when
// nothing is drawn there.
int inkWidth(const platform::Bitmap& picture, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, picture.pixelsHigh());
    std::map<std::uint32_t, int> counts;
    for (int row = top; row < bottom; ++row) {
        for (int column = 0; column < picture.pixelsWide(); ++column) {
            ++counts[picture.pixel(column, row)];
        }
    }
    if (counts.empty()) {
        return 0;
    }
    std::uint32_t background = counts.begin()->first;
    for (const auto& [colour, count] : counts) {
        if (count > counts[background]) {
            background = colour;
        }
    }
    int left = picture.pixelsWide();
    int right = -1;
    for (int row = top; row < bottom; ++row) {
        for (int column = 0; column < picture.pixelsWide(); ++column) {
            if (picture.pixel(column, row) != background) {
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
    }
    return right < left ? 0 : right - left + 1;
}

// A lesson of the tutorial as its window shows it: the lesson's panel (460 × 254) lies at the
// bottom of the window, 56 pixels above its edge after the field's inset; from the panel's bottom,
// its step ("Lesson 2 of 3") at 210, 20 high, in 13 points; its title at 168, 32 high, bold 22; the
// window the lesson names, where it names one, at 70, 30 high, bold 18. Which lesson it is, is read
// from its title's ink: each lesson's title lays out to a width of its own.
struct Lesson {
    int step = 0;        // 1 to 3; 0 when the picture shows none of them
    std::string target;  // the window lesson 2 names, when its ink is one of the test's titles
};
Lesson lessonIn(const platform::Bitmap& picture) {
    const int bottom = picture.pixelsHigh() - 56;
    const int title = inkWidth(picture, bottom - 200, bottom - 168);
    const int step = inkWidth(picture, bottom - 230, bottom - 210);
    const std::vector<std::string> titles{"Hold Super and press Tab", "Keep holding Super and tap Tab",
                                          "Release Super"};
    Lesson lesson;
    for (std::size_t index = 0; index < titles.size(); ++index) {
        const std::string stepText = "Lesson " + std::to_string(index + 1) + " of 3";
        if (std::abs(title - laidOutWidth(titles[index], platform::Font::boldSystemFont(22))) <=
                kTextWidthSlack &&
            std::abs(step - laidOutWidth(stepText, platform::Font::systemFont(13))) <= kTextWidthSlack) {
            lesson.step = static_cast<int>(index) + 1;
        }
    }
    if (lesson.step == 2) {
        const int target = inkWidth(picture, bottom - 100, bottom - 70);
        for (const auto& name : {kShortTitle, kLongTitle}) {
            if (std::abs(target - laidOutWidth(name, platform::Font::boldSystemFont(18))) <=
                kTextWidthSlack) {
                lesson.target = name;
            }
        }
    }
    return lesson;
}

class VelmarLessonsOnX11Test : public ::testing::Test {
protected:
    VelmarLessonsOnX11Test() {
        fs::create_directories(home() / ".config/velmar/defaults");
        probe = xcb_connect(x.display().c_str(), nullptr);
        if (xcb_connection_has_error(probe) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
        symbols = xcb_key_symbols_alloc(probe);
        // Keys come from XTest's own device before Velmar starts, so that the keyboard does not
        // change (MappingNotify) under Velmar while it takes its hotkeys.
        tap(kShiftL);
    }
    ~VelmarLessonsOnX11Test() override {
        velmar.reset();
        xcb_key_symbols_free(symbols);
        xcb_disconnect(probe);
    }

    fs::path home() const { return folder_.path() / "home"; }
    fs::path logFile() const { return folder_.path() / "Velmar.log"; }
    // Settings of someone who has never run Velmar (the onboarding comes first), or of someone who
    // has; Velmar logs in detail either way.
    void settings(bool firstLaunch) {
        std::ofstream(home() / ".config/velmar/defaults/com.hestovar.Velmar.json")
            << (firstLaunch ? R"({"log.level": "debug"})"
                            : R"({"NotFirstLaunch": true, "log.level": "debug"})");
    }

    void startVelmar() {
        velmar = std::make_unique<testing::VelmarProcess>(
            folder_.path(), testing::velmarEnvironment(x.environmentEntries(), home()),
            std::vector<std::string>{"--log", logFile().string()});
        ASSERT_TRUE(velmar->started());
    }
    // Velmar running with its hotkeys, once its log says they are bound.
    void startVelmarWithHotkeys() {
        startVelmar();
        ASSERT_TRUE(velmar->waitUntil(
            [&] { return testing::readAll(logFile()).find("Hotkey enabled snapshot") != std::string::npos; },
            kDeadline))
            << whatHappened();
    }

    std::string shot(const std::string& name) {
        return x.saveScreenshot(VELMAR_ARTEFACTS_DIR, "lessons-" + name);
    }
    std::string whatHappened() {
        return x.diagnosis() + "\nerrors: " + velmar->errors() + "\nlog: " + testing::readAll(logFile());
    }

    void key(std::uint32_t keysym, bool down) {
        ASSERT_TRUE(testing::fakeKey(probe, symbols, keysym, down)) << keysym;
    }
    void tap(std::uint32_t keysym) {
        key(keysym, true);
        key(keysym, false);
    }
    void click(int atX, int atY) {
        xcb_test_fake_input(probe, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                            static_cast<std::int16_t>(atX), static_cast<std::int16_t>(atY), 0);
        xcb_test_fake_input(probe, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        testing::roundTrip(probe);
    }

    // Opens a client window (an application of its own) and waits until the window manager has made
    // it active, as a person would before going on.
    std::uint32_t open(const std::string& title) {
        x.spawn({testing::testClientPath(), title, title});
        std::optional<std::uint32_t> window;
        EXPECT_TRUE(x.waitUntil(
            [&] { return (window = x.clientTitled(title)).has_value() && x.activeWindow() == window; },
            kDeadline))
            << x.diagnosis();
        return window.value_or(0);
    }

    // Velmar's viewable windows, at any depth below the root, front to back among siblings.
    std::vector<xcb_window_t> velmarWindows(xcb_window_t parent = 0) {
        std::vector<xcb_window_t> found;
        auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, parent != 0 ? parent : root), nullptr);
        if (tree == nullptr) {
            return found;
        }
        std::vector<xcb_window_t> children(
            xcb_query_tree_children(tree),
            xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
        std::free(tree);
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            auto* property = xcb_get_property_reply(
                probe, xcb_get_property(probe, 0, *child, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                nullptr);
            const bool velmarWindow = property != nullptr && xcb_get_property_value_length(property) >= 6 &&
                                      std::memcmp(xcb_get_property_value(property), "velmar", 6) == 0;
            std::free(property);
            if (velmarWindow && x.viewable(*child)) {
                found.push_back(*child);
            }
            for (xcb_window_t below : velmarWindows(*child)) {
                found.push_back(below);
            }
        }
        return found;
    }
    std::optional<xcb_window_t> velmarWindow(const std::function<bool(const RootRect& place)>& accept) {
        for (xcb_window_t window : velmarWindows()) {
            if (accept(x.placeOf(window))) {
                return window;
            }
        }
        return std::nullopt;
    }
    // The tutorial: a borderless window of Velmar's, 480 wide and at least 320 high.
    std::optional<xcb_window_t> tutorial() {
        return velmarWindow([](const RootRect& place) { return place.width == 480 && place.height >= 320; });
    }
    // The switcher: Velmar's window over the whole screen.
    std::optional<xcb_window_t> switcher() {
        const RootRect screen = x.screenRect();
        return velmarWindow([&](const RootRect& place) { return place == screen; });
    }
    // The status item's icon, once it is docked in the tray: small, and not in the window manager's
    // frame but in the tray's.
    std::optional<xcb_window_t> trayIcon() {
        const std::optional<RootRect> tray = x.trayPlace();
        return velmarWindow([&](const RootRect& place) {
            return tray && place.height <= 64 && place.width > 16 && tray->contains(place);
        });
    }

    // The lesson a person reads where the tutorial is on the screen: the root's pixels, so that a
    // window over it hides it.
    Lesson lessonOnScreen(std::optional<xcb_window_t>& window) {
        window = tutorial();
        return window ? lessonIn(x.capture(x.placeOf(*window))) : Lesson{};
    }
    // Waits until the tutorial shows a lesson `accept` takes, above the switcher, with nothing over
    // it; that lesson.
    Lesson waitForLessonOverTheSwitcher(const std::function<bool(const Lesson&)>& accept) {
        Lesson lesson;
        std::optional<xcb_window_t> window;
        velmar->waitUntil(
            [&] {
                lesson = lessonOnScreen(window);
                return accept(lesson) && switcher().has_value() && !x.windowAbove(*window);
            },
            kDeadline);
        return lesson;
    }

    testing::XvfbDesktop x{1};
    base::testing::TemporaryFolder folder_;
    std::unique_ptr<testing::VelmarProcess> velmar;
    xcb_connection_t* probe = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t* symbols = nullptr;
};

// A new user's first lessons, in the switcher they teach: the lesson stays readable above the
// full-screen switcher while Super is held, and the person reaches "Lesson 3 of 3".
TEST_F(VelmarLessonsOnX11Test, TheLessonsStayAboveTheSwitcherWhileSuperIsHeld) {
    settings(true);
    const std::map<std::string, std::uint32_t> windows{{kShortTitle, open(kShortTitle)},
                                                       {kLongTitle, open(kLongTitle)}};
    startVelmarWithHotkeys();

    // The onboarding offers the tutorial; its button "Start Tutorial" (130 × 32) lies 250 from the
    // page's left (the page from x 230 of the window), its bottom 50 above the window's.
    std::optional<RootRect> onboarding;
    velmar->waitUntil(
        [&] {
            auto window = x.clientTitled("Get started with Velmar");
            return window && (onboarding = x.settledOnTop(*window)) &&
                   showsSomething(x.capture({onboarding->x + 480, onboarding->bottom() - 82, 130, 32}));
        },
        kDeadline);
    shot("1-onboarding");
    ASSERT_TRUE(onboarding) << "no onboarding offering the tutorial: " << whatHappened();
    click(onboarding->x + 480 + 65, onboarding->bottom() - 66);

    std::optional<xcb_window_t> window;
    ASSERT_TRUE(velmar->waitUntil([&] { return lessonOnScreen(window).step == 1; }, kDeadline))
        << "no first lesson: " << whatHappened();
    shot("2-first-lesson");
    // The order of use the switcher shows: the window active now first, the other second.
    std::string first;
    ASSERT_TRUE(x.waitUntil(
        [&] {
            for (const auto& [title, id] : windows) {
                if (x.activeWindow() == id) {
                    first = title;
                }
            }
            return !first.empty();
        },
        kDeadline))
        << x.diagnosis();
    const auto other = [](const std::string& title) {
        return title == kShortTitle ? kLongTitle : kShortTitle;
    };

    key(kSuperL, true);
    tap(kTab);
    // The switcher highlights the second window; the second lesson names one of the two, and is
    // done at once when it names the highlighted one.
    std::string highlighted = other(first);
    Lesson lesson = waitForLessonOverTheSwitcher(
        [&](const Lesson& seen) { return (seen.step == 2 && seen.target == first) || seen.step == 3; });
    shot("3-switcher-with-lesson-" + std::to_string(lesson.step));
    ASSERT_TRUE(lesson.step == 2 || lesson.step == 3)
        << "no lesson readable above the switcher: " << whatHappened();
    if (lesson.step == 3) {
        // Reached at once; a tap moves on to the other window, and the lesson before comes back.
        tap(kTab);
        highlighted = other(highlighted);
        lesson = waitForLessonOverTheSwitcher([](const Lesson& seen) { return seen.step == 2; });
        shot("4-switcher-with-lesson-2");
        ASSERT_EQ(lesson.step, 2) << "the lesson to tap Tab did not come back above the switcher: "
                                  << whatHappened();
    }
    ASSERT_FALSE(lesson.target.empty()) << "the lesson names neither window";
    if (lesson.target == highlighted) {
        // The highlight moves on before it comes to the window named.
        const platform::Bitmap before = x.captureScreen();
        tap(kTab);
        highlighted = other(highlighted);
        ASSERT_TRUE(velmar->waitUntil(
            [&] {
                const platform::Bitmap now = x.captureScreen();
                return switcher() && !(now == before);
            },
            kDeadline))
            << "Tab did not move the highlight: " << whatHappened();
    }
    tap(kTab);
    highlighted = other(highlighted);
    ASSERT_EQ(highlighted, lesson.target);
    lesson = waitForLessonOverTheSwitcher([](const Lesson& seen) { return seen.step == 3; });
    shot("5-switcher-with-lesson-3");
    ASSERT_EQ(lesson.step, 3) << "\"Lesson 3 of 3\" is not readable above the switcher: " << whatHappened();

    // Letting go of Super switches to the window the lessons led to (the tutorial's last page then
    // comes up in front of it).
    key(kSuperL, false);
    EXPECT_TRUE(velmar->waitUntil(
        [&] { return testing::readAll(logFile()).find("Switching to " + highlighted) != std::string::npos; },
        kDeadline))
        << "not switched to " << highlighted << ": " << whatHappened();
    EXPECT_TRUE(velmar->waitUntil([&] { return !switcher(); }, kDeadline)) << "the switcher stays";
    shot("6-switched");
}

// `xkill` on Velmar's tray icon ends the whole connection its windows were on (the hotkeys have one
// of their own). Velmar goes on: its tray icon docks again, and Super+Tab shows the switcher again
// and switches.
TEST_F(VelmarLessonsOnX11Test, AfterXkillTheTrayIconDocksAgainAndTheSwitcherSwitches) {
    x.startTray("bottom");
    settings(false);
    const std::uint32_t ledger = open(kShortTitle);
    const std::uint32_t notes = open(kLongTitle);
    startVelmarWithHotkeys();
    std::optional<xcb_window_t> icon;
    ASSERT_TRUE(velmar->waitUntil(
        [&] { return (icon = trayIcon()) && showsSomething(x.capture(x.placeOf(*icon))); }, kDeadline))
        << "no tray icon: " << whatHappened();
    shot("xkill-1-tray");

    // As `xkill` does once the person has clicked the icon: the server ends the client at once, with
    // all its windows (a new client may be given the same window numbers).
    xcb_kill_client(probe, *icon);
    testing::roundTrip(probe);
    // Velmar may have docked its new icon by the time the tray is looked at: what is seen after
    // Velmar has said so is the new one.
    ASSERT_TRUE(velmar->waitUntil(
        [&] { return testing::readAll(logFile()).find("ended by another client") != std::string::npos; },
        kDeadline))
        << "Velmar did not notice its connection ended: " << whatHappened();
    std::optional<xcb_window_t> again;
    EXPECT_TRUE(velmar->waitUntil(
        [&] { return (again = trayIcon()) && showsSomething(x.capture(x.placeOf(*again))); }, kDeadline))
        << "the tray icon did not dock again: " << whatHappened();
    shot("xkill-2-tray-again");
    ASSERT_TRUE(velmar->running()) << whatHappened();

    // The window active now first in the order of use: one tap highlights the other, and letting go
    // switches to it.
    ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == notes; }, kDeadline)) << x.diagnosis();
    key(kSuperL, true);
    tap(kTab);
    std::optional<xcb_window_t> shown;
    EXPECT_TRUE(velmar->waitUntil(
        [&] { return (shown = switcher()) && showsSomething(x.capture(x.placeOf(*shown))); }, kDeadline))
        << "no switcher after xkill: " << whatHappened();
    shot("xkill-3-switcher");
    key(kSuperL, false);
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == ledger; }, kDeadline))
        << "not switched: " << whatHappened();
    EXPECT_TRUE(velmar->waitUntil([&] { return !switcher(); }, kDeadline)) << "the switcher stays";
    shot("xkill-4-switched");
    EXPECT_TRUE(velmar->running()) << whatHappened();
}

// A new user's onboarding window, followed from before it is mapped until it is settled: through
// the server's reports of the screen's windows (each map and move of the window manager's frame, as
// it happened) and through looks at its pixels on each of them. Once it is on screen, it is where it
// stays, and drawn.
TEST_F(VelmarLessonsOnX11Test, TheOnboardingFirstAppearsWhereItStays) {
    settings(true);
    xcb_connection_t* watch = xcb_connect(x.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(watch), 0);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> closes(watch, xcb_disconnect);
    // New windows, maps and moves of the root's children (a managed window's frame is one).
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(watch, root, XCB_CW_EVENT_MASK, &mask);
    testing::roundTrip(watch);
    startVelmar();

    // Each top-level window's place as the server reported it, and the places it had while mapped.
    struct Reported {
        int x = 0;
        int y = 0;
        bool mapped = false;
        std::vector<std::pair<int, int>> shownAt;
    };
    std::map<xcb_window_t, Reported> reported;
    const auto follow = [&](const xcb_generic_event_t* event) {
        switch (event->response_type & ~0x80) {
            case XCB_CREATE_NOTIFY: {
                const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
                reported[created->window] = {created->x, created->y, false, {}};
                break;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto* moved = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
                Reported& window = reported[moved->window];
                window.x = moved->x;
                window.y = moved->y;
                if (window.mapped) {
                    window.shownAt.emplace_back(window.x, window.y);
                }
                break;
            }
            case XCB_MAP_NOTIFY: {
                Reported& window = reported[reinterpret_cast<const xcb_map_notify_event_t*>(event)->window];
                window.mapped = true;
                window.shownAt.emplace_back(window.x, window.y);
                break;
            }
            case XCB_UNMAP_NOTIFY:
                reported[reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window].mapped = false;
                break;
            default:
                break;
        }
    };

    std::vector<bool> drawnAtEachLook;
    std::optional<RootRect> settled;
    std::optional<std::uint32_t> onboarding;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!settled && std::chrono::steady_clock::now() < deadline && velmar->running()) {
        // The next report (or a twentieth of a second: a picture put into a window sends none).
        pollfd ready{xcb_get_file_descriptor(watch), POLLIN, 0};
        ::poll(&ready, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(watch)) {
            follow(event);
            std::free(event);
        }
        onboarding = x.clientTitled("Get started with Velmar");
        if (!onboarding || !x.viewable(*onboarding)) {
            continue;
        }
        drawnAtEachLook.push_back(showsSomething(x.capture(x.placeOf(*onboarding))));
        if (drawnAtEachLook.size() == 1) {
            shot("onboarding-1-first-look");
        }
        settled = x.settledOnTop(*onboarding);
    }
    shot("onboarding-2-settled");
    ASSERT_TRUE(settled) << "the onboarding did not settle: " << whatHappened();
    testing::roundTrip(watch);
    while (xcb_generic_event_t* event = xcb_poll_for_event(watch)) {
        follow(event);
        std::free(event);
    }

    // The window manager's frame around the onboarding: the root's child that holds it.
    xcb_window_t frame = *onboarding;
    for (;;) {
        auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, frame), nullptr);
        ASSERT_NE(tree, nullptr);
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root) {
            break;
        }
        frame = parent;
    }
    const RootRect stays = x.framedPlaceOf(*onboarding);
    ASSERT_FALSE(reported[frame].shownAt.empty()) << "no map of the frame was reported";
    for (const auto& [atX, atY] : reported[frame].shownAt) {
        EXPECT_TRUE(atX == stays.x && atY == stays.y)
            << "on screen at " << atX << ", " << atY << " before it stays at " << describe(stays);
    }
    for (std::size_t look = 0; look < drawnAtEachLook.size(); ++look) {
        EXPECT_TRUE(drawnAtEachLook[look])
            << "look " << look << " of " << drawnAtEachLook.size() << ": the window shows nothing";
    }
}

}  // namespace
}  // namespace velmar
