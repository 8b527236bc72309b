// The switcher of the Velmar executable on a real X11 desktop, used as a person uses it: Velmar runs
// as `Velmar --platform=x11` on the test's own Xvfb with openbox and real client windows; the test
// holds the cycle hotkey through XTest, taps Tab, looks at the screen (screenshots of the root
// window, kept in the build folder under x11-artefacts/) and lets go.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XTestInput.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Frameworks/Hotkey/Model/SwitcherViewTypeName.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreDocument.h"
#include "Platform/Events/Event.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Render/PNG.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kDeadline = 20s;
constexpr std::uint32_t kSuperL = 0xffeb;
constexpr std::uint32_t kTab = 0xff09;
constexpr std::uint32_t kAltL = 0xffe9;
constexpr std::uint32_t kReturn = 0xff0d;
constexpr std::uint32_t kEscape = 0xff1b;

// A rectangle of the root window's pixels (0xRRGGBB), row by row.
struct Shot {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int column, int row) const {
        return pixels[static_cast<std::size_t>(row * width + column)];
    }
    bool operator==(const Shot&) const = default;
};

class VelmarSwitcherOnX11Test : public ::testing::Test {
protected:
    VelmarSwitcherOnX11Test() {
        char pattern[] = "/tmp/velmar-switcher-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        folder = pattern;
        fs::create_directories(folder / "home/.config/velmar/defaults");
        // Someone who has run Velmar before: no onboarding.
        std::ofstream(folder / "home/.config/velmar/defaults/com.hestovar.Velmar.json")
            << R"({"NotFirstLaunch": true, "log.level": "debug"})";
        fs::create_directories(artefacts());
        probe = xcb_connect(x.display().c_str(), nullptr);
        if (xcb_connection_has_error(probe) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
        symbols = xcb_key_symbols_alloc(probe);
        // The X server tells every client the keyboard changed (MappingNotify) when keys first come
        // from XTest's own device; a program that takes its hotkeys again then may miss a key
        // pressed meanwhile. Keys come from that device before Velmar starts, so it never changes.
        tap(0xffe1);  // Shift_L
    }
    ~VelmarSwitcherOnX11Test() override {
        velmar.reset();
        xcb_key_symbols_free(symbols);
        xcb_disconnect(probe);
        std::error_code ignored;
        if (!getenv("KEEP"))
            fs::remove_all(folder, ignored);
    }

    fs::path defaultsFile() const { return folder / "home/.config/velmar/defaults/com.hestovar.Velmar.json"; }

    // Binds the panel to Command-Option-Space in the user's settings, beside the hotkeys Velmar
    // stored on its first run, as the preferences' recorder would.
    void bindPanelToCommandOptionSpace() {
        auto defaults = nlohmann::json::parse(testing::readAll(defaultsFile()));
        ASSERT_TRUE(defaults.contains("hotkey.store.v2")) << defaults.dump();
        auto decoded = hotkey::hotkeyStoreDocument::decode(defaults["hotkey.store.v2"].get<std::string>());
        ASSERT_TRUE(std::holds_alternative<std::vector<hotkey::StoredHotkey>>(decoded));
        auto hotkeys = std::get<std::vector<hotkey::StoredHotkey>>(decoded);
        hotkey::SwitcherActionHotkeyModel::Parameters parameters;
        for (auto viewType : {hotkey::SwitcherViewTypeName::panel, hotkey::SwitcherViewTypeName::search,
                              hotkey::SwitcherViewTypeName::drillDown}) {
            parameters.enabledItems[viewType] = hotkey::HotkeyEnabledItemsModel{true, false, false};
            parameters.previewViewEnabled[viewType] = true;
        }
        hotkey::StoredHotkey panel;
        panel.hotkeyName = "panel";
        panel.hotkeyModel = hotkey::HotkeyModel(
            platform::events::maskCommand | platform::events::maskAlternate, platform::events::keys::space);
        panel.actionName = "switcherPanel";
        panel.actionParams = hotkey::SwitcherActionHotkeyModel::makeActionParams(parameters);
        panel.userModified = true;
        hotkeys.push_back(panel);
        defaults["hotkey.store.v2"] = hotkey::hotkeyStoreDocument::encode(hotkeys);
        std::ofstream(defaultsFile()) << defaults.dump();
    }

    // Binds the one-shortcut recorder to Command-Option-R in the user's settings, beside the hotkeys
    // Velmar stored on its first run.
    void bindOneShortcutRecorderToCommandOptionR() {
        auto defaults = nlohmann::json::parse(testing::readAll(defaultsFile()));
        ASSERT_TRUE(defaults.contains("hotkey.store.v2")) << defaults.dump();
        auto decoded = hotkey::hotkeyStoreDocument::decode(defaults["hotkey.store.v2"].get<std::string>());
        ASSERT_TRUE(std::holds_alternative<std::vector<hotkey::StoredHotkey>>(decoded));
        auto hotkeys = std::get<std::vector<hotkey::StoredHotkey>>(decoded);
        hotkey::StoredHotkey recorder;
        recorder.hotkeyName = "oneShortcutRecorder";
        recorder.hotkeyModel = hotkey::HotkeyModel(
            platform::events::maskCommand | platform::events::maskAlternate, platform::events::keys::r);
        recorder.actionName = "oneShortcutRecorder";
        recorder.userModified = true;
        hotkeys.push_back(recorder);
        defaults["hotkey.store.v2"] = hotkey::hotkeyStoreDocument::encode(hotkeys);
        std::ofstream(defaultsFile()) << defaults.dump();
    }
    // Velmar running with the one-shortcut recorder on Command-Option-R (Super+Alt+R).
    void startVelmarWithTheOneShortcutRecorder() {
        startVelmar();
        velmar->signal(SIGTERM);
        ASSERT_EQ(velmar->waitForExit(kDeadline), 0) << velmar->errors();
        bindOneShortcutRecorderToCommandOptionR();
        startVelmar();
    }
    // Opens the one-shortcut recorder for the active window with Super+Alt+R; whether it shows on
    // top, wholly on the screen, where it stays (it takes the keyboard itself: the window manager never
    // focuses it). What it shows is not looked at here: the tests act by keys, which it holds. Else what was
    // not settled is in `switcherUnsettled`.
    bool openOneShortcutRecorder() {
        key(kSuperL, true);
        key(kAltL, true);
        tap('r');
        key(kAltL, false);
        key(kSuperL, false);
        switcherUnsettled = "no recorder on screen";
        std::optional<testing::RootRect> place;
        const bool settled = velmar->waitUntil(
            [&] {
                const testing::Settled onTop{.focused = false, .drawn = [](const auto&) { return true; }};
                return switcherPlace() &&
                       (place = x.settledOnTop(switcherWindow, onTop, &switcherUnsettled)).has_value();
            },
            kDeadline);
        // A window a person is to type into is wholly on the screen, not a strip at its edge.
        if (settled && !x.screenRect().contains(*place)) {
            switcherUnsettled = "the recorder lies off the screen at " + std::to_string(place->x) + ", " +
                                std::to_string(place->y) + " (" + std::to_string(place->width) + " x " +
                                std::to_string(place->height) + ")";
            return false;
        }
        return settled;
    }
    // Whether a client other than Velmar can grab the whole keyboard now (given back at once).
    bool anotherClientGetsTheKeyboard() { return testing::grabWholeKeyboard(probe, root); }

    static fs::path artefacts() { return fs::path(VELMAR_ARTEFACTS_DIR); }

    void startVelmar() {
        // A log of each run's own.
        log = folder / ("Velmar-" + std::to_string(++runs) + ".log");
        velmar = std::make_unique<testing::VelmarProcess>(
            folder, testing::velmarEnvironment(x.environmentEntries(), folder / "home"),
            std::vector<std::string>{"--log", log.string()});
        ASSERT_TRUE(velmar->started());
        // Running with its hotkeys once its log says they are bound. (Trying to take Super+Tab
        // meanwhile, to see whether it is held, could take it from Velmar while it claims it.)
        ASSERT_TRUE(velmar->waitUntil(
            [&] { return testing::readAll(log).find("Hotkey enabled snapshot") != std::string::npos; },
            kDeadline))
            << velmar->errors();
        ASSERT_TRUE(superTabIsTaken()) << testing::readAll(log);
    }

    bool superTabIsTaken() {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, kTab);
        bool taken = false;
        if (codes != nullptr) {
            xcb_generic_error_t* error =
                xcb_request_check(probe, xcb_grab_key_checked(probe, 0, root, XCB_MOD_MASK_4, codes[0],
                                                              XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            taken = error != nullptr;
            if (!taken) {
                xcb_ungrab_key(probe, codes[0], root, XCB_MOD_MASK_4);
            }
            std::free(error);
        }
        std::free(codes);
        return taken;
    }

    void sync() { std::free(xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr)); }

    void key(std::uint32_t keysym, bool down) { ASSERT_TRUE(testing::fakeKey(probe, symbols, keysym, down)) << keysym; }
    void tap(std::uint32_t keysym) {
        key(keysym, true);
        key(keysym, false);
    }

    // Opens a client window (an application of its own) and waits, as a person would, until the
    // window manager has given it the focus: it lists a new window before it activates it.
    std::uint32_t open(const std::string& title) {
        x.spawn({testing::testClientPath(), title, title});
        std::optional<std::uint32_t> window;
        EXPECT_TRUE(x.waitUntil([&] { return (window = x.clientTitled(title)).has_value(); }, kDeadline))
            << x.diagnosis();
        if (!window) {
            return 0;
        }
        titlesOpened[*window] = title;
        EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == window; }, kDeadline))
            << "openbox did not make " << title << " active: " << x.diagnosis();
        return *window;
    }
    // How many lines of Velmar's log hold both texts.
    int logLinesWith(const std::string& what, const std::string& alsoWhat) {
        std::istringstream lines(testing::readAll(log));
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find(what) != std::string::npos && line.find(alsoWhat) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }
    // How often Velmar's log says it took up the application of this title: once when it launches,
    // then once on each activation it sees.
    int sightings(const std::string& title) {
        return logLinesWith("Adding new process if not exists Process(", "name: \"" + title + "\"");
    }
    // How often Velmar's log says the application of this title was launched.
    int launches(const std::string& title) {
        return logLinesWith("NSWorkspaceDidLaunchApplicationNotification",
                            "\"NSApplicationName\": \"" + title + "\"");
    }
    // Whether Velmar has seen the application of this title become active since it launched.
    bool seenActive(const std::string& title) { return sightings(title) > launches(title); }
    // Makes a window the active one, as a person clicking it would, and waits until Velmar has
    // seen it. Velmar reads which window is active when the server says it changed, so two
    // activations in quick succession can reach it as one, and the order of use it shows would
    // then skip the first: a person does not switch that fast, a test must not either.
    void activate(std::uint32_t window, const std::string& title) {
        // The window active now may be one the window manager made active itself, a window it has
        // just mapped: Velmar may not have read that yet, and would read only this activation if
        // it came first. It is waited for as a person's switch would wait for it.
        const std::optional<std::uint32_t> active = x.activeWindow();
        if (auto found = active ? titlesOpened.find(*active) : titlesOpened.end(); found != titlesOpened.end()) {
            const std::string& activeTitle = found->second;
            EXPECT_TRUE(velmar->waitUntil([&] { return seenActive(activeTitle); }, kDeadline))
                << "Velmar did not see " << activeTitle << " become active: " << testing::readAll(log);
        }
        if (active == window) {
            return;
        }
        const int before = sightings(title);
        x.requestActive(window);
        EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == window; }, kDeadline)) << x.diagnosis();
        EXPECT_TRUE(velmar->waitUntil([&] { return sightings(title) > before; }, kDeadline))
            << "Velmar did not see " << title << " become active: " << testing::readAll(log);
    }
    // Whether Velmar's window store holds a window of this title (its log says so at debug level).
    bool tracks(const std::string& title) {
        std::istringstream lines(testing::readAll(log));
        for (std::string line; std::getline(lines, line);) {
            if (line.find("Adding window to store") != std::string::npos &&
                line.find("title: \"" + title + "\"") != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // The window numbers Velmar's window store has been offered so far: a window closed and
    // opened again in the desktop's model comes with a new one.
    std::set<std::string> offeredWindowNumbers() {
        std::istringstream lines(testing::readAll(log));
        std::set<std::string> numbers;
        const std::string label = "windowID: ";
        for (std::string line; std::getline(lines, line);) {
            const auto at = line.find(label);
            if (line.find("Adding window to store") != std::string::npos && at != std::string::npos) {
                const auto start = at + label.size();
                numbers.insert(line.substr(start, line.find(',', start) - start));
            }
        }
        return numbers;
    }
    // Opens windows of these titles and waits until Velmar tracks them all; then makes them active
    // in turn, the last most recently.
    std::vector<std::uint32_t> openTrackedAndActivate(const std::vector<std::string>& titles) {
        std::vector<std::uint32_t> windows;
        for (const auto& title : titles) {
            windows.push_back(open(title));
        }
        EXPECT_TRUE(velmar->waitUntil(
            [&] {
                return std::all_of(titles.begin(), titles.end(), [&](const auto& t) { return tracks(t); });
            },
            kDeadline))
            << testing::readAll(log);
        for (std::size_t index = 0; index < windows.size(); ++index) {
            activate(windows[index], titles[index]);
        }
        return windows;
    }

    // Velmar's own override-redirect window on screen (the switcher), if any.
    std::optional<Shot> switcherPlace() {
        auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, root), nullptr);
        std::optional<Shot> found;
        if (tree == nullptr) {
            return found;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto* attributes = xcb_get_window_attributes_reply(
                probe, xcb_get_window_attributes(probe, children[i]), nullptr);
            const bool candidate = attributes != nullptr && attributes->override_redirect != 0 &&
                                   attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!candidate) {
                continue;
            }
            auto* property = xcb_get_property_reply(
                probe, xcb_get_property(probe, 0, children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
                nullptr);
            const bool velmarWindow = property != nullptr && xcb_get_property_value_length(property) >= 6 &&
                                      std::memcmp(xcb_get_property_value(property), "velmar", 6) == 0;
            std::free(property);
            auto* geometry = xcb_get_geometry_reply(probe, xcb_get_geometry(probe, children[i]), nullptr);
            if (velmarWindow && geometry != nullptr && geometry->width > 40 && geometry->height > 40) {
                found = Shot{geometry->x, geometry->y, geometry->width, geometry->height, {}};
                switcherWindow = children[i];
            }
            std::free(geometry);
        }
        std::free(tree);
        return found;
    }

    // The pixels of a rectangle of the screen.
    Shot shoot(Shot place) {
        auto* reply = xcb_get_image_reply(
            probe,
            xcb_get_image(probe, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<std::int16_t>(place.x),
                          static_cast<std::int16_t>(place.y), static_cast<std::uint16_t>(place.width),
                          static_cast<std::uint16_t>(place.height), ~0u),
            nullptr);
        place.pixels.clear();
        if (reply != nullptr) {
            const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
            const int count = xcb_get_image_data_length(reply) / 4;
            for (int i = 0; i < count && i < place.width * place.height; ++i) {
                place.pixels.push_back(data[i] & 0xFFFFFF);
            }
        }
        std::free(reply);
        return place;
    }
    Shot screen() {
        auto* geometry = xcb_get_geometry_reply(probe, xcb_get_geometry(probe, root), nullptr);
        Shot whole{0, 0, geometry->width, geometry->height, {}};
        std::free(geometry);
        return shoot(whole);
    }
    void keep(const Shot& shot, const std::string& name) {
        std::vector<std::uint32_t> argb;
        argb.reserve(shot.pixels.size());
        for (std::uint32_t pixel : shot.pixels) {
            argb.push_back(0xFF000000u | pixel);
        }
        platform::render::writePNG(platform::Bitmap::fromPixels(shot.width, shot.height, std::move(argb)),
                                   (artefacts() / (name + ".png")).string());
    }

    // The switcher once its picture has settled (icons and previews come in as they load): the same
    // pixels on two looks in a row, different from `unlike` when given, and `showing` holds of it
    // when given; and as a person sees it before typing on: on top, where it stays, once the window
    // manager has caught up. It holds the keyboard itself (a grab), so the window manager never
    // focuses it. Else what was not settled is in `switcherUnsettled`.
    std::optional<Shot> settledSwitcher(const std::optional<Shot>& unlike = std::nullopt,
                                        const std::function<bool(const Shot&)>& showing = {}) {
        std::optional<Shot> last;
        std::optional<Shot> settled;
        switcherUnsettled = "no switcher on screen";
        velmar->waitUntil(
            [&] {
                auto place = switcherPlace();
                if (!place) {
                    last.reset();
                    return false;
                }
                Shot now = shoot(*place);
                if (!(last && *last == now && (!unlike || !(now == *unlike)) && (!showing || showing(now)))) {
                    switcherUnsettled = "its picture did not settle as expected";
                    last = now;
                    return false;
                }
                // The picture is checked by the shots: here only where the window is and stays.
                const testing::Settled onTop{.focused = false, .drawn = [](const auto&) { return true; }};
                if (!x.settledOnTop(switcherWindow, onTop, &switcherUnsettled)) {
                    last.reset();
                    return false;
                }
                settled = now;
                return true;
            },
            kDeadline);
        return settled;
    }

    testing::XvfbDesktop x;
    // The switcher's window, as last found on screen, and what was not settled when it was waited for.
    xcb_window_t switcherWindow = 0;
    std::string switcherUnsettled;
    fs::path folder;
    std::unique_ptr<testing::VelmarProcess> velmar;
    int runs = 0;
    fs::path log;
    std::map<std::uint32_t, std::string> titlesOpened;  // the windows open() made, by their titles
    xcb_connection_t* probe = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t* symbols = nullptr;
};

// A shot's test that the switcher highlights the row so many rows below the list's top.
std::function<bool(const Shot&)> marksRow(double index);

// Where a shot shows the highlighted row of the list (on the left third of the screen): the one
// colour that fills at least half the list's width in one run of rows, taller than a line of text
// and shorter than a quarter of the screen (the list's own background and the screen's fill more).
struct Band {
    int top = -1;
    int height = 0;
    int left = -1;
};
std::optional<Band> highlightOf(const Shot& shot) {
    const int listWidth = shot.width * 35 / 100;
    std::map<std::uint32_t, std::vector<int>> rowsOf;
    std::map<std::uint32_t, int> leftOf;
    for (int row = 0; row < shot.height; ++row) {
        std::map<std::uint32_t, int> counts;
        for (int column = 0; column < listWidth; ++column) {
            ++counts[shot.at(column, row)];
        }
        for (const auto& [colour, count] : counts) {
            if (count * 2 >= listWidth) {
                rowsOf[colour].push_back(row);
            }
        }
    }
    std::optional<Band> found;
    for (const auto& [colour, rows] : rowsOf) {
        const int height = static_cast<int>(rows.size());
        const bool oneRun = rows.back() - rows.front() + 1 == height;
        if (!oneRun || height < 16 || height > shot.height / 4) {
            continue;
        }
        if (found) {
            return std::nullopt;  // two candidates: not a picture of one highlighted row
        }
        Band band{rows.front(), height, -1};
        for (int column = 0; column < listWidth && band.left < 0; ++column) {
            if (shot.at(column, band.top) == colour) {
                band.left = column;
            }
        }
        found = band;
    }
    return found;
}

// How many row heights below the top of the list a band lies: the list's top is the first white
// pixel in the band's left column.
double rowsBelowListTop(const Shot& shot, const Band& band) {
    const int column = band.left + 2;
    for (int row = 0; row < band.top; ++row) {
        if (shot.at(column, row) == 0xFFFFFFu) {
            return static_cast<double>(band.top - row) / band.height;
        }
    }
    return -1;
}

std::function<bool(const Shot&)> marksRow(double index) {
    return [index](const Shot& shot) {
        auto band = highlightOf(shot);
        return band && std::abs(rowsBelowListTop(shot, *band) - index) < 0.1;
    };
}

TEST_F(VelmarSwitcherOnX11Test,
       HoldingTheCycleHotkeyAndTappingTabShowsTheSwitcherAndLettingGoRaisesTheChoice) {
    startVelmar();
    // Most recent first: Charlie, Bravo, Alpha.
    const std::uint32_t alpha = openTrackedAndActivate({"Alpha", "Bravo", "Charlie"})[0];

    // Rows in the order of use: Charlie, Bravo, Alpha. One tap marks Bravo, the second Alpha.
    key(kSuperL, true);
    tap(kTab);
    auto first = settledSwitcher(std::nullopt, marksRow(1));
    keep(screen(), "switcher-first-tab");
    ASSERT_TRUE(first) << switcherUnsettled
                       << ": no switcher with the second row highlighted: " << x.diagnosis()
                       << velmar->errors();
    tap(kTab);
    auto second = settledSwitcher(first, marksRow(2));
    keep(screen(), "switcher-second-tab");
    ASSERT_TRUE(second) << switcherUnsettled
                        << ": the highlight did not move to the third row: " << velmar->errors();
    EXPECT_EQ(highlightOf(*second)->height, highlightOf(*first)->height);

    key(kSuperL, false);
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == alpha; }, kDeadline))
        << "active " << x.activeWindow().value_or(0) << ": " << x.diagnosis() << velmar->errors();
    EXPECT_TRUE(velmar->waitUntil([&] { return !switcherPlace().has_value(); }, kDeadline))
        << "the switcher stays";
    keep(screen(), "switcher-released");
}

TEST_F(VelmarSwitcherOnX11Test, ThePanelFindsTheWindowATypedQueryNamesAndReturnRaisesIt) {
    // A first run stores the hotkeys; the user then binds the panel, which has none by default.
    startVelmar();
    velmar->signal(SIGTERM);
    ASSERT_EQ(velmar->waitForExit(kDeadline), 0) << velmar->errors();
    bindPanelToCommandOptionSpace();
    startVelmar();
    const std::uint32_t alpha = openTrackedAndActivate({"Alpha", "Bravo", "Charlie"})[0];

    key(kSuperL, true);
    key(kAltL, true);
    tap(' ');
    key(kAltL, false);
    key(kSuperL, false);
    auto opened = settledSwitcher();
    ASSERT_TRUE(opened) << switcherUnsettled << ": no panel on screen: " << x.diagnosis() << velmar->errors();
    keep(screen(), "panel-opened");

    for (char c : std::string("alp")) {
        tap(static_cast<std::uint32_t>(c));
    }
    auto searched = settledSwitcher(opened);
    ASSERT_TRUE(searched) << switcherUnsettled << ": the panel did not change as the query was typed";
    keep(screen(), "panel-query");
    tap(kReturn);
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == alpha; }, kDeadline))
        << "active " << x.activeWindow().value_or(0) << ": " << x.diagnosis() << velmar->errors();
    EXPECT_TRUE(velmar->waitUntil([&] { return !switcherPlace().has_value(); }, kDeadline))
        << "the panel stays";
}

TEST_F(VelmarSwitcherOnX11Test, AfterTheWindowManagerRestartsOneSuperTabStillRaisesTheWindowUsedBefore) {
    startVelmar();
    // Opened (and listed by the window manager) as Alpha, Bravo, Charlie; used most recently as
    // Alpha, Bravo, Charlie too. Windows taken up anew would come in another order.
    const std::vector<std::string> titles{"Alpha", "Bravo", "Charlie"};
    std::vector<std::uint32_t> windows;
    for (const auto& title : titles) {
        windows.push_back(open(title));
    }
    ASSERT_TRUE(velmar->waitUntil(
        [&] { return std::all_of(titles.begin(), titles.end(), [&](const auto& t) { return tracks(t); }); },
        kDeadline))
        << testing::readAll(log);
    for (int index = 2; index >= 0; --index) {
        activate(windows[static_cast<std::size_t>(index)], titles[static_cast<std::size_t>(index)]);
    }
    const std::set<std::string> numbers = offeredWindowNumbers();
    ASSERT_EQ(numbers.size(), titles.size()) << testing::readAll(log);

    ASSERT_TRUE(x.restartWindowManager(kDeadline)) << "openbox did not come back: " << x.diagnosis();
    // An application started now comes after the restart; once Velmar has taken it up, it has seen
    // the whole restart. Its one window is a dock, which is not focused and not switched to.
    x.spawn({testing::testClientPath(), "--type", "DOCK", "Marker", "Marker"});
    ASSERT_TRUE(velmar->waitUntil([&] { return sightings("Marker") > 0; }, kDeadline))
        << testing::readAll(log);
    EXPECT_EQ(offeredWindowNumbers(), numbers) << "windows were taken up anew: " << testing::readAll(log);

    // One tap goes to the second window of the order of use; letting go raises it.
    key(kSuperL, true);
    tap(kTab);
    auto shown = settledSwitcher(std::nullopt, marksRow(1));
    keep(screen(), "switcher-after-window-manager-restart");
    key(kSuperL, false);
    ASSERT_TRUE(shown) << switcherUnsettled
                       << ": no switcher with the second row highlighted: " << x.diagnosis()
                       << velmar->errors();
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == windows[1]; }, kDeadline))
        << "active " << x.activeWindow().value_or(0) << ", not Bravo " << windows[1] << ": " << x.diagnosis()
        << testing::readAll(log);
    ASSERT_TRUE(velmar->waitUntil([&] { return !switcherPlace().has_value(); }, kDeadline))
        << "the switcher stays";

    // Charlie kept the third place: now Bravo, Alpha, Charlie, two taps away.
    key(kSuperL, true);
    tap(kTab);
    tap(kTab);
    shown = settledSwitcher(std::nullopt, marksRow(2));
    key(kSuperL, false);
    ASSERT_TRUE(shown) << switcherUnsettled
                       << ": no switcher with the third row highlighted: " << velmar->errors();
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == windows[2]; }, kDeadline))
        << "active " << x.activeWindow().value_or(0) << ", not Charlie " << windows[2] << ": "
        << x.diagnosis();
    EXPECT_TRUE(velmar->running()) << velmar->errors();
}

// A window manager that starts while Velmar runs (here after another has ended) takes up the windows
// and makes active the one that has the keyboard. When Velmar counts that window focused already,
// it is still the window used last: a window Velmar has taken up since without a window manager's
// activation (an application's dock window that became a normal one) comes second, and one
// Super+Tab raises it.
TEST_F(VelmarSwitcherOnX11Test, AWindowTheStartingWindowManagerMakesActiveIsTheOneUsedLast) {
    startVelmar();
    x.spawn({testing::testClientPath(), "--type", "DOCK", "Later", "Later"});
    std::optional<std::uint32_t> later;
    ASSERT_TRUE(x.waitUntil([&] { return (later = x.clientTitled("Later")).has_value(); }, kDeadline))
        << x.diagnosis();
    // Used last: Alpha, then Bravo.
    const auto windows = openTrackedAndActivate({"Bravo", "Alpha"});
    const std::uint32_t alpha = windows[1];

    // The dock window becomes a normal window: Velmar takes it up as a window just opened, in
    // front of the others, though nobody made it active.
    const std::uint32_t normal = x.atom("_NET_WM_WINDOW_TYPE_NORMAL");
    xcb_change_property(probe, XCB_PROP_MODE_REPLACE, *later, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &normal);
    sync();
    ASSERT_TRUE(velmar->waitUntil([&] { return tracks("Later"); }, kDeadline)) << testing::readAll(log);

    // The window manager ends, and a new one starts with the keyboard on Alpha, which Velmar still
    // counts focused; it makes Alpha active.
    ASSERT_TRUE(x.stopWindowManager(kDeadline)) << x.diagnosis();
    xcb_set_input_focus(probe, XCB_INPUT_FOCUS_POINTER_ROOT, alpha, XCB_CURRENT_TIME);
    sync();
    x.startWindowManager();
    ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == alpha; }, kDeadline))
        << "openbox did not make Alpha active: " << x.activeWindow().value_or(0) << " " << x.diagnosis();
    // An application started now comes after the activation; once Velmar has taken it up, it has
    // seen the activation. Its one window is a dock, which is not focused and not switched to.
    x.spawn({testing::testClientPath(), "--type", "DOCK", "Marker", "Marker"});
    ASSERT_TRUE(velmar->waitUntil([&] { return sightings("Marker") > 0; }, kDeadline))
        << testing::readAll(log);
    ASSERT_EQ(x.activeWindow(), alpha) << x.diagnosis();

    // Used last: Alpha, Later, Bravo. One tap marks Later; letting go raises it.
    key(kSuperL, true);
    tap(kTab);
    auto shown = settledSwitcher(std::nullopt, marksRow(1));
    keep(screen(), "switcher-after-window-manager-start");
    key(kSuperL, false);
    ASSERT_TRUE(shown) << switcherUnsettled
                       << ": no switcher with the second row highlighted: " << x.diagnosis()
                       << velmar->errors();
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == *later; }, kDeadline))
        << "active " << x.activeWindow().value_or(0) << ", not Later " << *later << ": " << x.diagnosis()
        << testing::readAll(log);
}

// An application that changes its icon while Velmar runs: the switcher shows the old icon, and the
// new one the next time it opens.
TEST_F(VelmarSwitcherOnX11Test, TheSwitcherShowsTheIconAnApplicationSetsWhileItRuns) {
    constexpr std::uint32_t kBefore = 0xD02090u;
    constexpr std::uint32_t kAfter = 0x20B0B0u;
    startVelmar();
    x.spawn({testing::testClientPath(), "--icon", "64:D02090", "Iconic", "Iconic"});
    std::optional<std::uint32_t> iconic;
    ASSERT_TRUE(x.waitUntil([&] { return (iconic = x.clientTitled("Iconic")).has_value(); }, kDeadline))
        << x.diagnosis();
    const std::uint32_t window = *iconic;
    openTrackedAndActivate({"Alpha", "Bravo"});
    ASSERT_TRUE(velmar->waitUntil([&] { return tracks("Iconic"); }, kDeadline)) << testing::readAll(log);

    // Pixels of exactly that colour in the switcher (an icon drawn at its cell's size).
    auto showsColour = [](std::uint32_t rgb) {
        return [rgb](const Shot& shot) {
            return std::count(shot.pixels.begin(), shot.pixels.end(), rgb) >= 64;
        };
    };
    auto look = [&](std::uint32_t rgb, const std::string& name) {
        key(kSuperL, true);
        tap(kTab);
        auto shown = settledSwitcher(std::nullopt, showsColour(rgb));
        keep(screen(), name);
        tap(kEscape);
        key(kSuperL, false);
        velmar->waitUntil([&] { return !switcherPlace().has_value(); }, kDeadline);
        return shown;
    };

    auto before = look(kBefore, "switcher-icon-before");
    ASSERT_TRUE(before) << "the switcher never showed the application's icon: " << velmar->errors();
    EXPECT_FALSE(showsColour(kAfter)(*before));

    x.setIcon(window, 64, 0xFF000000u | kAfter);
    ASSERT_TRUE(velmar->waitUntil(
        [&] { return testing::readAll(log).find("Updating icon of process") != std::string::npos; }, kDeadline))
        << testing::readAll(log);
    auto after = look(kAfter, "switcher-icon-after");
    ASSERT_TRUE(after) << "the switcher never showed the new icon: " << velmar->errors();
    EXPECT_FALSE(showsColour(kBefore)(*after)) << "the old icon is still shown";
}

// A window whose client is too busy to draw it when the switcher first pictures it (stopped here,
// as a loaded machine holds a client up) shows in the preview once its client has drawn it, not
// only at the preview's next refresh.
TEST_F(VelmarSwitcherOnX11Test, ThePreviewOfAWindowItsClientDrawsLateShowsTheWindowOnceDrawn) {
    constexpr std::uint32_t kRed = 0xD02010u;
    constexpr std::uint32_t kGreen = 0x10C040u;
    startVelmar();
    // The red window draws itself, as most applications do: covered, its copy holds only what the
    // screen showed until its client has drawn it.
    const pid_t painter = x.spawn({testing::testClientPath(), "--paint", "--colour", "d02010", "Painted", "Painted"});
    std::optional<std::uint32_t> found;
    ASSERT_TRUE(x.waitUntil([&] { return (found = x.clientTitled("Painted")).has_value(); }, kDeadline))
        << x.diagnosis();
    const std::uint32_t painted = *found;
    titlesOpened[painted] = "Painted";
    x.run({"xdotool", "windowmove", std::to_string(painted), "200", "200"});
    const std::uint32_t other = open("Other");
    x.spawn({testing::testClientPath(), "--colour", "10c040", "--size", "1200x740", "Cover", "Cover"});
    ASSERT_TRUE(x.waitUntil([&] { return (found = x.clientTitled("Cover")).has_value(); }, kDeadline))
        << x.diagnosis();
    const std::uint32_t cover = *found;
    titlesOpened[cover] = "Cover";
    x.run({"xdotool", "windowmove", std::to_string(cover), "0", "0"});
    ASSERT_TRUE(velmar->waitUntil(
        [&] { return tracks("Painted") && tracks("Other") && tracks("Cover"); }, kDeadline))
        << testing::readAll(log);
    // In the order of use Cover, Other, Painted: the switcher's first tap marks Other, the second
    // Painted, whose picture is first asked for then.
    activate(painted, "Painted");
    activate(other, "Other");
    activate(cover, "Cover");
    ASSERT_TRUE(x.waitUntil(
        [&] {
            const testing::RootRect place = x.placeOf(painted);
            return x.placeOf(cover).contains(place) && x.capture(place).pixel(160, 100) == (0xFF000000u | kGreen);
        },
        kDeadline))
        << testing::describe(x.placeOf(painted)) << " is not covered by " << testing::describe(x.placeOf(cover));

    key(kSuperL, true);
    tap(kTab);
    ASSERT_TRUE(settledSwitcher(std::nullopt, marksRow(1)))
        << switcherUnsettled << ": no switcher with the second row highlighted: " << velmar->errors();
    x.pause(painter);
    tap(kTab);
    // Velmar copies the window (the server counts the copy with the window's client) to picture it.
    const std::uint64_t windowBytes = 320 * 200 * 4;
    const bool copied =
        x.waitUntil([&] { return x.pixmapBytesOf(painter).value_or(0) >= windowBytes; }, kDeadline);
    auto before = settledSwitcher(std::nullopt, marksRow(2));
    keep(screen(), "switcher-late-window-before");
    x.resume(painter);
    ASSERT_TRUE(copied) << "Velmar never pictured the window: " << velmar->errors();
    ASSERT_TRUE(before) << switcherUnsettled << ": the highlight did not move to the third row";

    auto reds = [&](const Shot& shot) { return std::count(shot.pixels.begin(), shot.pixels.end(), kRed); };
    // That it comes before the preview's next refresh is the image store's and the window server's
    // own tests', in virtual time; a clock here would fail on a machine busy for seconds.
    std::optional<Shot> after;
    const bool shown = velmar->waitUntil(
        [&] {
            auto place = switcherPlace();
            after = place ? std::optional<Shot>(shoot(*place)) : std::nullopt;
            return after && reds(*after) >= 2000;
        },
        kDeadline);
    keep(screen(), "switcher-late-window-after");
    tap(kEscape);
    key(kSuperL, false);
    EXPECT_TRUE(shown) << "the preview shows " << (after ? reds(*after) : 0)
                       << " red pixels; the window's client drew it at once: " << velmar->errors();
}

// The one-shortcut recorder takes the keys typed while it shows, whichever window has the focus:
// Ctrl+Alt+K becomes the shortcut of the window it was opened for, and then raises that window.
TEST_F(VelmarSwitcherOnX11Test, TheOneShortcutRecorderRecordsACombinationThatThenRaisesItsWindow) {
    startVelmarWithTheOneShortcutRecorder();
    const auto windows = openTrackedAndActivate({"Bravo", "Alpha"});
    ASSERT_TRUE(openOneShortcutRecorder()) << "no recorder settled on screen (" << switcherUnsettled
                                           << "): " << x.diagnosis() << velmar->errors();
    keep(screen(), "one-shortcut-recorder");
    EXPECT_FALSE(anotherClientGetsTheKeyboard()) << "the recording does not hold the keyboard";

    constexpr std::uint32_t kControlL = 0xffe3;
    auto controlAltK = [&] {
        key(kControlL, true);
        key(kAltL, true);
        tap('k');
        key(kAltL, false);
        key(kControlL, false);
    };
    controlAltK();
    EXPECT_TRUE(velmar->waitUntil([&] { return !switcherPlace().has_value(); }, kDeadline))
        << "the recorder stays: " << testing::readAll(log);
    keep(screen(), "one-shortcut-recorded");
    EXPECT_TRUE(velmar->waitUntil([&] { return anotherClientGetsTheKeyboard(); }, kDeadline))
        << "the keyboard is not given back: " << testing::readAll(log);

    activate(windows[0], "Bravo");
    controlAltK();
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == windows[1]; }, kDeadline))
        << "Ctrl+Alt+K does not raise Alpha: " << testing::readAll(log);
}

// Escape closes the recorder, gives the keyboard back and makes no shortcut.
TEST_F(VelmarSwitcherOnX11Test, EscapeClosesTheOneShortcutRecorderWithoutAShortcut) {
    startVelmarWithTheOneShortcutRecorder();
    const auto windows = openTrackedAndActivate({"Bravo", "Alpha"});
    ASSERT_TRUE(openOneShortcutRecorder()) << "no recorder settled on screen (" << switcherUnsettled
                                           << "): " << x.diagnosis() << velmar->errors();
    EXPECT_FALSE(anotherClientGetsTheKeyboard()) << "the recording does not hold the keyboard";

    tap(0xff1b);  // Escape
    EXPECT_TRUE(velmar->waitUntil([&] { return !switcherPlace().has_value(); }, kDeadline))
        << "the recorder stays: " << testing::readAll(log);
    keep(screen(), "one-shortcut-cancelled");
    EXPECT_TRUE(velmar->waitUntil([&] { return anotherClientGetsTheKeyboard(); }, kDeadline))
        << "the keyboard is not given back: " << testing::readAll(log);
    // No shortcut: Ctrl+Alt+K is nobody's, so this client can take it.
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'k');
    ASSERT_NE(codes, nullptr);
    xcb_generic_error_t* error =
        xcb_request_check(probe, xcb_grab_key_checked(probe, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1,
                                                      codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    EXPECT_EQ(error, nullptr) << "Ctrl+Alt+K is held: " << testing::readAll(log);
    std::free(error);
    std::free(codes);
    EXPECT_EQ(x.activeWindow(), windows[1]);
}

// Velmar reads which window is active when the server says it changed. A window the window manager
// makes active while Velmar is held up (busy, or descheduled on a loaded machine) is still the
// active one when Velmar reads the change late, and comes first in the order of use.
TEST_F(VelmarSwitcherOnX11Test, AWindowMadeActiveWhileVelmarIsHeldUpIsSeenActiveOnceItCatchesUp) {
    startVelmar();
    const std::vector<std::uint32_t> windows = openTrackedAndActivate({"Alpha", "Bravo"});
    ASSERT_TRUE(velmar->waitUntil([&] { return seenActive("Bravo"); }, kDeadline)) << testing::readAll(log);

    velmar->signal(SIGSTOP);
    open("Charlie");  // openbox lists it and makes it active
    velmar->signal(SIGCONT);
    EXPECT_TRUE(velmar->waitUntil([&] { return seenActive("Charlie"); }, kDeadline)) << testing::readAll(log);

    // Charlie first, Bravo second: one tap raises Bravo.
    key(kSuperL, true);
    tap(kTab);
    const auto shown = settledSwitcher(std::nullopt, marksRow(1));
    key(kSuperL, false);
    ASSERT_TRUE(shown) << switcherUnsettled
                       << ": no switcher with the second row highlighted: " << velmar->errors();
    EXPECT_TRUE(x.waitUntil([&] { return x.activeWindow() == windows[1]; }, kDeadline))
        << "active " << x.activeWindow().value_or(0) << ", not Bravo " << windows[1] << ": " << x.diagnosis();
}

// The X server gives a new client the numbers of one that has gone: a window opened right after
// another closed can have its number. Velmar, reading the changes late (busy, or descheduled on a
// loaded machine), finds the number listed before and after; it is a new application all the same.
TEST_F(VelmarSwitcherOnX11Test, AWindowThatTakesTheNumberOfOneJustClosedIsTakenUpAsNew) {
    startVelmar();
    const pid_t first = x.spawn({testing::testClientPath(), "First", "First"});
    std::optional<std::uint32_t> closed;
    ASSERT_TRUE(x.waitUntil([&] { return (closed = x.clientTitled("First")).has_value(); }, kDeadline))
        << x.diagnosis();
    ASSERT_TRUE(velmar->waitUntil([&] { return tracks("First"); }, kDeadline)) << testing::readAll(log);

    velmar->signal(SIGSTOP);
    x.kill(first);
    const bool unlisted = x.waitUntil([&] { return !x.clientTitled("First").has_value(); }, kDeadline);
    x.spawn({testing::testClientPath(), "Second", "Second"});
    std::optional<std::uint32_t> second;
    const bool listed =
        x.waitUntil([&] { return (second = x.clientTitled("Second")).has_value(); }, kDeadline);
    velmar->signal(SIGCONT);
    ASSERT_TRUE(unlisted && listed) << x.diagnosis();
    ASSERT_EQ(second, closed) << "the server gave the new window a number of its own: nothing to show";

    EXPECT_TRUE(velmar->waitUntil([&] { return tracks("Second") && sightings("Second") > 0; }, kDeadline))
        << testing::readAll(log);
}

// A window can be gone by the time Velmar reads the window manager's list that names it: it is no
// window to take up, and the window manager lists its number again for a window of the next client
// as Velmar reads on. That window is new.
TEST_F(VelmarSwitcherOnX11Test, AWindowGoneBeforeVelmarReadsItLeavesItsNumberToTheNextWindow) {
    startVelmar();
    const std::uint32_t alpha = open("Alpha");
    ASSERT_TRUE(velmar->waitUntil([&] { return tracks("Alpha"); }, kDeadline)) << testing::readAll(log);
    // Velmar reads the list that names First only after First has gone: Velmar held up, then the
    // window manager too, so that it cannot drop First from its list.
    velmar->signal(SIGSTOP);
    const pid_t first = x.spawn({testing::testClientPath(), "First", "First"});
    std::optional<std::uint32_t> gone;
    const bool firstListed =
        x.waitUntil([&] { return (gone = x.clientTitled("First")).has_value(); }, kDeadline);
    x.pauseWindowManager();
    x.kill(first);
    velmar->signal(SIGCONT);
    ASSERT_TRUE(firstListed) << x.diagnosis();
    // A title change comes after the list's change, and Velmar reads its changes in order.
    x.setTitle(alpha, "Alpha read on");
    const bool readOn = velmar->waitUntil(
        [&] { return testing::readAll(log).find("Found title=Alpha read on") != std::string::npos; },
        kDeadline);
    // The next client, with First's numbers; Velmar reads the list once it has the new window.
    velmar->signal(SIGSTOP);
    x.spawn({testing::testClientPath(), "Second", "Second"});
    x.resumeWindowManager();
    std::optional<std::uint32_t> second;
    const bool secondListed =
        x.waitUntil([&] { return (second = x.clientTitled("Second")).has_value(); }, kDeadline);
    velmar->signal(SIGCONT);
    ASSERT_TRUE(readOn) << testing::readAll(log);
    ASSERT_TRUE(secondListed) << x.diagnosis();
    ASSERT_EQ(second, gone) << "the server gave the new window a number of its own: nothing to show";

    EXPECT_TRUE(velmar->waitUntil([&] { return tracks("Second") && sightings("Second") > 0; }, kDeadline))
        << testing::readAll(log);
    EXPECT_FALSE(tracks("First"));
}

}  // namespace
}  // namespace velmar
