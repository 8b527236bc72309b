// Velmar's own windows on a real X11 desktop, used as a person uses them: `Velmar --platform=x11`
// runs on the test's own Xvfb with openbox and a system tray (trayer, a panel at the bottom edge);
// the test clicks its tray icon, chooses from the status menu and looks at what opens. Every step
// is kept as a screenshot in the build folder (x11-artefacts/velmar-*.png) for a person to look at.
//
// What a window says is read from its pixels: a line of text is where the renderer lays it out and
// as wide as it lays that text out, so another text ("Unknown", a ⌘ for the Super key) fails.
#include <cairo.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Application/Testing/X11/TextWidth.h"
#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XTestInput.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Application/Theme/SizeMode.h"
#include "Application/Theme/SizeModeController.h"
#include "Platform/Events/Event.h"
#include "Platform/Events/KeyCodes.h"
#include "Platform/Render/TextPainter.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::showsSomething;

constexpr std::chrono::milliseconds kWindowsDeadline = 20s;
// The status menu's rows, from its top: "Preferences…", "About Velmar", then a separator.
constexpr int kStatusMenuRowHeight = 24;
constexpr int kPreferencesRow = 0;
constexpr int kAboutRow = 1;
// The preferences' tabs, in their order, and the fill of the selected one.
const std::vector<std::string> kPreferencesTabs{"About", "Appearance", "Advanced"};
constexpr std::uint32_t kSelectedTabFill = 0xFF2F6CBC;
using testing::kTextWidthSlack;
using testing::laidOutWidth;

// The columns of a band of rows of a picture where something is drawn on what most of the band
// shows (its background).
struct Ink {
    int left = 0;
    int right = -1;
    int width() const { return right - left + 1; }
    double middle() const { return (left + right + 1) / 2.0; }
};
std::optional<Ink> inkIn(const platform::Bitmap& picture, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, picture.pixelsHigh());
    std::map<std::uint32_t, int> counts;
    for (int row = top; row < bottom; ++row) {
        for (int column = 0; column < picture.pixelsWide(); ++column) {
            ++counts[picture.pixel(column, row)];
        }
    }
    if (counts.empty()) {
        return std::nullopt;
    }
    const std::uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    std::optional<Ink> ink;
    for (int row = top; row < bottom; ++row) {
        for (int column = 0; column < picture.pixelsWide(); ++column) {
            if (picture.pixel(column, row) != background) {
                if (!ink) {
                    ink = Ink{column, column};
                }
                ink->left = std::min(ink->left, column);
                ink->right = std::max(ink->right, column);
            }
        }
    }
    return ink;
}

// Whether rows [top, bottom) of a window's picture hold one line of `text` in `font`: ink as wide
// as the renderer lays the text out, centred in the window or starting near `left`. `instead` is
// what a fault would show there; it must lay out to another width, or the check could not fail.
void expectLineOfText(const platform::Bitmap& picture,
                      int top,
                      int bottom,
                      const std::string& text,
                      const platform::Font& font,
                      std::optional<int> left,
                      const std::string& instead) {
    SCOPED_TRACE("\"" + text + "\"");
    const double width = laidOutWidth(text, font);
    ASSERT_GT(std::abs(width - laidOutWidth(instead, font)), 2 * kTextWidthSlack)
        << "\"" << instead << "\" would look the same";
    auto ink = inkIn(picture, top, bottom);
    ASSERT_TRUE(ink) << "nothing is written in rows " << top << " to " << bottom;
    EXPECT_NEAR(ink->width(), width, kTextWidthSlack) << "the text there is another";
    if (left) {
        EXPECT_NEAR(ink->left, *left, 3) << "not where the text starts";
    } else {
        EXPECT_NEAR(ink->middle(), picture.pixelsWide() / 2.0, 3) << "not centred";
    }
}

class VelmarWindowsOnX11Test : public ::testing::Test {
protected:
    VelmarWindowsOnX11Test() {
        x.startTray("bottom");
        fs::create_directories(home() / ".config/velmar/defaults");
        // Someone who has run Velmar before: no onboarding.
        std::ofstream(home() / ".config/velmar/defaults/com.hestovar.Velmar.json")
            << R"({"NotFirstLaunch": true, "log.level": "debug"})";
        probe = xcb_connect(x.display().c_str(), nullptr);
        if (xcb_connection_has_error(probe) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
    }
    ~VelmarWindowsOnX11Test() override {
        velmar.reset();
        xcb_disconnect(probe);
    }

    fs::path home() const { return folder_.path() / "home"; }
    // Settings of someone who has never run Velmar: the onboarding comes first.
    void firstLaunch() { fs::remove(home() / ".config/velmar/defaults/com.hestovar.Velmar.json"); }
    fs::path logFile() const { return folder_.path() / "Velmar.log"; }

    void startVelmar() {
        velmar = std::make_unique<testing::VelmarProcess>(
            folder_.path(), testing::velmarEnvironment(x.environmentEntries(), home()),
            std::vector<std::string>{"--log", logFile().string()});
        ASSERT_TRUE(velmar->started());
    }

    std::string shot(const std::string& name) {
        return x.saveScreenshot(VELMAR_ARTEFACTS_DIR, "velmar-" + name);
    }
    std::string whatHappened() {
        return x.diagnosis() + "\nerrors: " + velmar->errors() + "\nlog: " + testing::readAll(logFile());
    }

    void sync() { std::free(xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr)); }
    // Presses and releases `button` at that point of the root.
    void pressButton(std::uint8_t button, int atX, int atY) {
        xcb_test_fake_input(probe, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                            static_cast<std::int16_t>(atX), static_cast<std::int16_t>(atY), 0);
        xcb_test_fake_input(probe, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    void click(int atX, int atY) { pressButton(1, atX, atY); }

    bool isVelmarWindow(xcb_window_t window) {
        auto* property = xcb_get_property_reply(
            probe, xcb_get_property(probe, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
        const bool velmarWindow = property != nullptr && xcb_get_property_value_length(property) >= 6 &&
                                  std::memcmp(xcb_get_property_value(property), "velmar", 6) == 0;
        std::free(property);
        return velmarWindow;
    }
    // Velmar's window below `parent` (at any depth) that `accept` takes, if one is shown.
    std::optional<xcb_window_t> findVelmarWindow(xcb_window_t parent,
                                                 const std::function<bool(xcb_window_t)>& accept) {
        auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, parent), nullptr);
        if (tree == nullptr) {
            return std::nullopt;
        }
        std::vector<xcb_window_t> children(
            xcb_query_tree_children(tree),
            xcb_query_tree_children(tree) + xcb_query_tree_children_length(tree));
        std::free(tree);
        for (xcb_window_t child : children) {
            if (isVelmarWindow(child) && x.viewable(child) && accept(child)) {
                return child;
            }
            if (auto below = findVelmarWindow(child, accept)) {
                return below;
            }
        }
        return std::nullopt;
    }

    // The status item's icon in the tray, once it is shown there.
    std::optional<xcb_window_t> trayIcon() {
        return findVelmarWindow(root, [&](xcb_window_t window) {
            auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, window), nullptr);
            const bool embedded = tree != nullptr && tree->parent != root;
            std::free(tree);
            // Not a managed window in the window manager's frame: a tray's icons are small.
            return embedded && x.placeOf(window).height <= 64;
        });
    }
    // The status menu: Velmar's override-redirect window on the root.
    std::optional<xcb_window_t> statusMenu() {
        return findVelmarWindow(root, [&](xcb_window_t window) {
            auto* attributes =
                xcb_get_window_attributes_reply(probe, xcb_get_window_attributes(probe, window), nullptr);
            const bool overrideRedirect = attributes != nullptr && attributes->override_redirect != 0;
            std::free(attributes);
            return overrideRedirect;
        });
    }

    // The tray icon, visible and wider than a sliver; its place on the root.
    testing::RootRect visibleTrayIcon() {
        testing::RootRect place;
        const bool shown = velmar->waitUntil(
            [&] {
                auto icon = trayIcon();
                if (!icon) {
                    return false;
                }
                place = x.placeOf(*icon);
                return place.width > 16 && showsSomething(x.capture(place));
            },
            kWindowsDeadline);
        shot("1-tray");
        EXPECT_TRUE(shown) << "no visible tray icon (" << describe(place) << "): " << whatHappened();
        return place;
    }

    // Opens the status menu from the tray icon; its place on the root, once it is fully on screen.
    std::optional<testing::RootRect> openStatusMenu() {
        const testing::RootRect icon = visibleTrayIcon();
        if (icon.width == 0) {
            return std::nullopt;
        }
        click(icon.x + icon.width / 2, icon.y + icon.height / 2);
        std::optional<testing::RootRect> menu;
        velmar->waitUntil(
            [&] {
                auto window = statusMenu();
                menu = window ? std::optional(x.placeOf(*window)) : std::nullopt;
                return menu && menu->height > kStatusMenuRowHeight;
            },
            kWindowsDeadline);
        shot("2-status-menu");
        EXPECT_TRUE(menu) << "no status menu: " << whatHappened();
        if (menu) {
            EXPECT_TRUE(x.workArea().contains(*menu))
                << "the status menu " << describe(*menu) << " is not inside " << describe(x.workArea());
        }
        return menu;
    }

    // Waits for the window of that title as a person waits before using it: drawn, on top where it
    // stays, active with the keyboard; its place on the root then.
    std::optional<testing::RootRect> settledWindow(const std::string& title,
                                                   std::optional<xcb_window_t>& window) {
        std::optional<testing::RootRect> place;
        std::string unsettled;
        velmar->waitUntil(
            [&] {
                window = x.clientTitled(title);
                return window && (place = x.settledOnTop(*window, {}, &unsettled)).has_value();
            },
            kWindowsDeadline);
        EXPECT_TRUE(window) << "no window \"" << title << "\": " << whatHappened();
        EXPECT_TRUE(place) << "\"" << title << "\" is not drawn on top, active and settled: " << unsettled
                           << "; " << whatHappened();
        return place;
    }

    // About, then its "Libraries" button, as a person opens them; the Libraries window's place once
    // it is ready to use.
    std::optional<testing::RootRect> openLibraries(std::optional<xcb_window_t>& about,
                                                   std::optional<xcb_window_t>& libraries) {
        auto menu = openStatusMenu();
        if (!menu) {
            return std::nullopt;
        }
        about = choose(*menu, kAboutRow, "About");
        if (!about) {
            return std::nullopt;
        }
        const testing::RootRect aboutPlace = x.placeOf(*about);
        // The "Libraries" button: 100 by 30 at (20, 40) from the About view's bottom left.
        click(aboutPlace.x + 70, aboutPlace.bottom() - 55);
        return settledWindow("Libraries", libraries);
    }

    // Turns the wheel a notch down at that point of the root.
    void wheelDown(int atX, int atY) { pressButton(5, atX, atY); }

    // Chooses a row of the open status menu and waits for the window of that title, ready to use and
    // fully inside the work area with the window manager's frame; the client window.
    std::optional<xcb_window_t> choose(const testing::RootRect& menu, int row, const std::string& title) {
        click(menu.x + menu.width / 2, menu.y + row * kStatusMenuRowHeight + kStatusMenuRowHeight / 2);
        std::optional<xcb_window_t> window;
        if (!settledWindow(title, window)) {
            return std::nullopt;
        }
        const testing::RootRect framed = x.framedPlaceOf(*window);
        EXPECT_TRUE(x.workArea().contains(framed)) << "\"" << title << "\" at " << describe(framed)
                                                   << " is not fully inside " << describe(x.workArea());
        return window;
    }

    // The selected tab of a preferences window's picture: the box of its fill in the topmost band
    // of rows that has it (a slider's or a checkbox's fill of the same colour lies lower).
    static std::optional<testing::RootRect> selectedTabIn(const platform::Bitmap& picture) {
        std::optional<testing::RootRect> box;
        for (int row = 0; row < picture.pixelsHigh(); ++row) {
            if (box && row >= box->y + static_cast<int>(platform::ui::TabView::tabBarHeight)) {
                break;
            }
            for (int column = 0; column < picture.pixelsWide(); ++column) {
                if (picture.pixel(column, row) != kSelectedTabFill) {
                    continue;
                }
                if (!box) {
                    box = testing::RootRect{column, row, 1, 1};
                }
                const int right = std::max(box->right(), column + 1);
                box->x = std::min(box->x, column);
                box->width = right - box->x;
                box->height = row + 1 - box->y;
            }
        }
        return box;
    }
    // Where the kit puts each preferences tab, across a window of this width: the tabs' row is
    // centred over the pages.
    static std::vector<testing::RootRect> preferencesTabs(int windowWidth) {
        auto tabs = std::make_shared<platform::ui::TabView>(platform::Rect(0, 0, windowWidth, 100));
        for (const auto& label : kPreferencesTabs) {
            auto item = std::make_shared<platform::ui::TabViewItem>(label);
            item->setLabel(label);
            tabs->addTabViewItem(item);
        }
        std::vector<testing::RootRect> places;
        for (std::size_t i = 0; i < kPreferencesTabs.size(); ++i) {
            const platform::Rect tab = tabs->tabRect(i);
            places.push_back(
                {static_cast<int>(std::lround(tab.minX())), 0, static_cast<int>(tab.width()), 0});
        }
        return places;
    }

    testing::XvfbDesktop x{1};
    base::testing::TemporaryFolder folder_;
    std::unique_ptr<testing::VelmarProcess> velmar;
    xcb_connection_t* probe = nullptr;
    xcb_window_t root = 0;
};

TEST_F(VelmarWindowsOnX11Test, TheTrayIconOpensTheStatusMenuOnScreenAndPreferencesOpensFullyOnScreen) {
    startVelmar();
    auto menu = openStatusMenu();
    ASSERT_TRUE(menu);
    EXPECT_LE(menu->bottom(), x.trayPlace().value_or(testing::RootRect{}).y)
        << "the tray is at the bottom edge: the menu opens above it";
    auto preferences = choose(*menu, kPreferencesRow, "Preferences");
    shot("3-preferences");
    ASSERT_TRUE(preferences);
    EXPECT_FALSE(statusMenu()) << "choosing closes the menu";
}

// Each tab of the preferences, clicked as a person clicks it, is marked selected and shows a page
// of its own.
TEST_F(VelmarWindowsOnX11Test, EachPreferencesTabClickedShowsItsPage) {
    startVelmar();
    auto menu = openStatusMenu();
    ASSERT_TRUE(menu);
    auto preferences = choose(*menu, kPreferencesRow, "Preferences");
    ASSERT_TRUE(preferences);
    const testing::RootRect window = x.placeOf(*preferences);
    std::optional<testing::RootRect> selected;
    ASSERT_TRUE(velmar->waitUntil([&] { return (selected = selectedTabIn(x.capture(window))).has_value(); },
                                  kWindowsDeadline))
        << "no tab is shown selected: " << whatHappened();
    const std::vector<testing::RootRect> tabs = preferencesTabs(window.width);
    const int tabsMiddle = selected->y + selected->height / 2;

    // The pages, below the tabs.
    const testing::RootRect pages{window.x, window.y + selected->bottom() + 4, window.width,
                                  window.height - selected->bottom() - 16};
    std::vector<platform::Bitmap> shown;
    for (std::size_t i : {1u, 2u, 0u}) {
        SCOPED_TRACE(kPreferencesTabs[i]);
        click(window.x + tabs[i].x + tabs[i].width / 2, window.y + tabsMiddle);
        const bool marked = velmar->waitUntil(
            [&] {
                selected = selectedTabIn(x.capture(window));
                return selected && std::abs(selected->x - tabs[i].x) <= 2 &&
                       std::abs(selected->width - tabs[i].width) <= 2;
            },
            kWindowsDeadline);
        shot("3-preferences-" + kPreferencesTabs[i]);
        EXPECT_TRUE(marked) << "the tab clicked is not the one marked ("
                            << describe(selected.value_or(testing::RootRect{})) << ", expected from x "
                            << tabs[i].x << "): " << whatHappened();
        shown.push_back(x.capture(pages));
    }
    for (std::size_t a = 0; a < shown.size(); ++a) {
        for (std::size_t b = a + 1; b < shown.size(); ++b) {
            int different = 0;
            for (int row = 0; row < shown[a].pixelsHigh(); ++row) {
                for (int column = 0; column < shown[a].pixelsWide(); ++column) {
                    different += shown[a].pixel(column, row) != shown[b].pixel(column, row) ? 1 : 0;
                }
            }
            EXPECT_GT(different, 500) << "two tabs show the same page (" << a << ", " << b << ")";
        }
    }
}

// The About window: Velmar's icon, its name and the build's version, each where the window lays it
// out.
TEST_F(VelmarWindowsOnX11Test, AboutShowsTheIconNameAndVersion) {
    startVelmar();
    auto menu = openStatusMenu();
    ASSERT_TRUE(menu);
    auto about = choose(*menu, kAboutRow, "About");
    shot("4-about");
    ASSERT_TRUE(about);
    const testing::RootRect window = x.placeOf(*about);
    // The window's rows from its bottom edge: the icon (96 pixels) above the name, the version.
    const int bottom = window.height;
    platform::Bitmap picture = x.capture(window);
    const bool complete = velmar->waitUntil(
        [&] {
            picture = x.capture(window);
            auto version = inkIn(picture, bottom - 144, bottom - 126);
            return version && version->width() > 20;
        },
        kWindowsDeadline);
    EXPECT_TRUE(complete) << "no version written: " << whatHappened();
    expectLineOfText(picture, bottom - 176, bottom - 150, VELMAR_NAME, platform::Font::systemFont(20),
                     std::nullopt, "Unknown");
    expectLineOfText(picture, bottom - 144, bottom - 126, std::string("Version ") + VELMAR_VERSION,
                     platform::Font::systemFont(12), std::nullopt, "Version Unknown");
    std::set<std::uint32_t> iconColours;
    for (int row = bottom - 280; row < bottom - 184; ++row) {
        for (int column = window.width / 2 - 48; column < window.width / 2 + 48; ++column) {
            iconColours.insert(picture.pixel(column, row));
        }
    }
    EXPECT_GT(iconColours.size(), 16u) << "the icon is a flat square";
}

// About › Libraries: the licences are far taller than the window, and a person reads them to the
// end by the wheel, by the keys and by the scroller.
TEST_F(VelmarWindowsOnX11Test, TheLibrariesWindowScrollsToTheEndOfTheLastLicence) {
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(xcb_key_symbols_alloc(probe),
                                                                                &xcb_key_symbols_free);
    auto tap = [&](std::uint32_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols.get(), keysym);
        ASSERT_NE(codes, nullptr);
        xcb_test_fake_input(probe, XCB_KEY_PRESS, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        std::free(codes);
        sync();
    };
    // The server tells every client the keyboard changed when keys first come from XTest's device;
    // they come from it before Velmar starts, so that no key of the test is lost to that.
    tap(0xffe1);  // Shift_L
    startVelmar();
    std::optional<xcb_window_t> about;
    std::optional<xcb_window_t> libraries;
    const std::optional<testing::RootRect> opened = openLibraries(about, libraries);
    ASSERT_TRUE(opened);
    const testing::RootRect place = *opened;
    // The text, beside the scroller (at the right edge), and its last rows.
    const testing::RootRect text{place.x, place.y, place.width - 16, place.height};
    const int lastRows = text.height - 24;
    const platform::Bitmap atStart = x.capture(text);
    shot("libraries-1-start");
    auto written = inkIn(atStart, 0, atStart.pixelsHigh());
    ASSERT_TRUE(written) << "no text in the libraries window";
    EXPECT_GE(written->left, 8) << "the text touches the window's edge";
    EXPECT_TRUE(inkIn(atStart, lastRows, atStart.pixelsHigh())) << "the text fills the window to its bottom";

    wheelDown(text.x + text.width / 2, text.y + text.height / 2);
    const bool wheeled = velmar->waitUntil([&] { return !(x.capture(text) == atStart); }, kWindowsDeadline);
    shot("libraries-2-wheel");
    EXPECT_TRUE(wheeled) << "the wheel did not scroll the text: " << whatHappened();

    tap(0xff57);  // End
    platform::Bitmap atEnd = atStart;
    const bool ended = velmar->waitUntil(
        [&] {
            atEnd = x.capture(text);
            return !inkIn(atEnd, lastRows, atEnd.pixelsHigh()) && inkIn(atEnd, 0, lastRows);
        },
        kWindowsDeadline);
    shot("libraries-3-end");
    EXPECT_TRUE(ended) << "End did not show the end of the text: " << whatHappened();

    tap(0xff50);  // Home
    const bool home = velmar->waitUntil([&] { return x.capture(text) == atStart; }, kWindowsDeadline);
    EXPECT_TRUE(home) << "Home did not show the start again: " << whatHappened();

    // A click in the scroller's slot below its knob: a page further.
    click(place.right() - 5, place.bottom() - 20);
    const bool paged = velmar->waitUntil(
        [&] {
            const platform::Bitmap now = x.capture(text);
            return !(now == atStart) && !(now == atEnd);
        },
        kWindowsDeadline);
    shot("libraries-4-scroller");
    EXPECT_TRUE(paged) << "a click in the scroller did not page: " << whatHappened();
}

// The wheel goes to the window under the pointer, whichever window has the keyboard: with About
// made active again (as a pager or a click on its title would) and in front, the part of Libraries
// still seen scrolls under the wheel.
TEST_F(VelmarWindowsOnX11Test, TheWheelScrollsTheLibrariesWindowUnderThePointerWhileAboutIsActive) {
    startVelmar();
    std::optional<xcb_window_t> about;
    std::optional<xcb_window_t> libraries;
    const std::optional<testing::RootRect> opened = openLibraries(about, libraries);
    ASSERT_TRUE(opened);
    x.requestActive(*about);
    std::optional<testing::RootRect> aboutOnTop;
    std::string unsettled;
    ASSERT_TRUE(velmar->waitUntil(
        [&] { return (aboutOnTop = x.settledOnTop(*about, {}, &unsettled)).has_value(); }, kWindowsDeadline))
        << "About did not come back in front: " << unsettled << "; " << whatHappened();
    ASSERT_TRUE(x.windowAbove(*libraries)) << "About does not cover Libraries: nothing is shown by this";
    // The largest strip of the text (beside the scroller) that About's frame leaves bare: above,
    // below, left or right of it.
    const testing::RootRect aboutFrame = x.framedPlaceOf(*about);
    const testing::RootRect place = *opened;
    const testing::RootRect text{place.x, place.y, place.width - 16, place.height};
    testing::RootRect strip;
    for (const testing::RootRect& bare :
         {testing::RootRect{text.x, text.y, text.width, aboutFrame.y - text.y},
          testing::RootRect{text.x, aboutFrame.bottom(), text.width, text.bottom() - aboutFrame.bottom()},
          testing::RootRect{text.x, text.y, aboutFrame.x - text.x, text.height},
          testing::RootRect{aboutFrame.right(), text.y, text.right() - aboutFrame.right(), text.height}}) {
        // Within the text.
        const int left = std::max(bare.x, text.x);
        const int top = std::max(bare.y, text.y);
        const testing::RootRect clipped{left, top, std::min(bare.right(), text.right()) - left,
                                        std::min(bare.bottom(), text.bottom()) - top};
        if (clipped.width > 0 && clipped.height > 0 &&
            static_cast<long>(clipped.width) * clipped.height >
                static_cast<long>(strip.width) * strip.height) {
            strip = clipped;
        }
    }
    ASSERT_TRUE(strip.width >= 40 && strip.height >= 40)
        << "About " << describe(aboutFrame) << " leaves too little of Libraries " << describe(place);
    const platform::Bitmap before = x.capture(strip);
    ASSERT_TRUE(inkIn(before, 0, before.pixelsHigh())) << "no text where the wheel is turned";
    shot("libraries-under-about");
    wheelDown(strip.x + strip.width / 2, strip.y + strip.height / 2);
    const bool wheeled = velmar->waitUntil([&] { return !(x.capture(strip) == before); }, kWindowsDeadline);
    shot("libraries-under-about-wheeled");
    EXPECT_TRUE(wheeled) << "the wheel over the Libraries text it left bare did not scroll it: "
                         << whatHappened();
    EXPECT_EQ(x.activeWindow(), about) << "the wheel changed the active window";
}

// A first launch: the onboarding's "Start Tutorial" leads to the first lesson, which tells a person
// to hold the key this session has, Super.
TEST_F(VelmarWindowsOnX11Test, TheTutorialsFirstLessonNamesSuper) {
    firstLaunch();
    startVelmar();
    // The onboarding's window, 640 × 300; its page (from x 230 of the window, its bottom 20 above the
    // window's) first asks for the accessibility permission, which the desktop has, and then offers
    // the tutorial, titled "Velmar is ready" (at 20, 200 of the page, 360 × 28) with the button "Start
    // Tutorial" at 250, 30, 130 × 32. A person clicks the button once it is shown where the window
    // stays: the window's place is read before and after its picture, and the same both times.
    const platform::Font titleFont = platform::Font::boldSystemFont(17);
    const double readyWidth = laidOutWidth("Velmar is ready", titleFont);
    ASSERT_GT(std::abs(readyWidth - laidOutWidth("Turn on accessibility for Velmar", titleFont)),
              2 * kTextWidthSlack);
    std::optional<xcb_window_t> onboarding;
    testing::RootRect place;
    std::string unsettled = "no window";
    const bool offered = velmar->waitUntil(
        [&] {
            onboarding = x.clientTitled("Get started with Velmar");
            std::optional<testing::RootRect> settled;
            if (!onboarding || !(settled = x.settledOnTop(*onboarding, {}, &unsettled))) {
                return false;
            }
            place = *settled;
            const int pageBottom = place.y + place.height - 20;
            const platform::Bitmap title = x.capture({place.x + 230, pageBottom - 228, 400, 28});
            const platform::Bitmap button = x.capture({place.x + 230 + 250, pageBottom - 62, 130, 32});
            auto ink = inkIn(title, 0, title.pixelsHigh());
            return ink && std::abs(ink->width() - readyWidth) <= kTextWidthSlack && showsSomething(button) &&
                   x.placeOf(*onboarding) == place;
        },
        kWindowsDeadline);
    shot("5-onboarding");
    ASSERT_TRUE(offered) << "no onboarding offering the tutorial (" << unsettled << "): " << whatHappened();
    EXPECT_TRUE(x.workArea().contains(x.framedPlaceOf(*onboarding)));
    click(place.x + 230 + 250 + 65, place.y + place.height - 20 - 30 - 16);

    // The tutorial: a borderless window of Velmar's, 480 wide and at least 320 high, the lesson's
    // title at x 32 (after the field's inset), 224 to 256 pixels above its bottom edge.
    std::optional<xcb_window_t> tutorial;
    platform::Bitmap picture(1, 1);
    const bool shown = velmar->waitUntil(
        [&] {
            tutorial = findVelmarWindow(root, [&](xcb_window_t window) {
                const testing::RootRect at = x.placeOf(window);
                return at.width == 480 && at.height >= 320;
            });
            if (!tutorial) {
                return false;
            }
            picture = x.capture(x.placeOf(*tutorial));
            auto title = inkIn(picture, picture.pixelsHigh() - 256, picture.pixelsHigh() - 224);
            return title && title->width() > 40;
        },
        kWindowsDeadline);
    shot("6-tutorial-first-lesson");
    ASSERT_TRUE(shown) << "no lesson shown: " << whatHappened();
    EXPECT_TRUE(x.workArea().contains(x.placeOf(*tutorial)));
    expectLineOfText(picture, picture.pixelsHigh() - 256, picture.pixelsHigh() - 224,
                     "Hold Super and press Tab", platform::Font::boldSystemFont(22), 32,
                     "Hold ⌘ and press Tab");
}

// The appearance pane, laid out by its nib inside the preferences' tab view (12 points in from the
// window's edges, the tabs' row at its top): the size pop-up and the width and height sliders, from
// the window's top left, each 240 × 24. A slider's track runs one knob's width (10) inside each
// end; both go from 10 to 100 %.
constexpr int kPaneControlsLeft = 192;
constexpr int kSizePopUpTop = 102;
constexpr int kWidthSliderTop = 138;
constexpr int kHeightSliderTop = 174;
constexpr int kPaneControlWidth = 240;
constexpr int kPaneControlHeight = 24;
constexpr int kSliderKnobRadius = 10;
constexpr std::uint32_t kSliderFill = 0xFF2F6CBC;
constexpr std::uint32_t kDownKey = 0xff54;
constexpr std::uint32_t kUpKey = 0xff52;
constexpr std::uint32_t kRightKey = 0xff53;
constexpr std::uint32_t kReturnKey = 0xff0d;

// Preferences › Appearance, used with the mouse and the keys on X11.
class VelmarAppearanceOnX11Test : public VelmarWindowsOnX11Test {
protected:
    void tap(std::uint32_t keysym) {
        xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(probe);
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
        ASSERT_NE(codes, nullptr);
        xcb_test_fake_input(probe, XCB_KEY_PRESS, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        std::free(codes);
        xcb_key_symbols_free(symbols);
        sync();
    }
    void drag(int fromX, int toX, int atY) {
        xcb_test_fake_input(probe, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                            static_cast<std::int16_t>(fromX), static_cast<std::int16_t>(atY), 0);
        xcb_test_fake_input(probe, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                            static_cast<std::int16_t>(toX), static_cast<std::int16_t>(atY), 0);
        xcb_test_fake_input(probe, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

    xcb_window_t inputFocus() {
        auto* focus = xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr);
        const xcb_window_t window = focus != nullptr ? focus->focus : XCB_NONE;
        std::free(focus);
        return window;
    }

    // The stored size mode, as the next launch reads it.
    std::optional<SizeMode> storedSizeMode() {
        auto stored = nlohmann::json::parse(
            testing::readAll(home() / ".config/velmar/defaults/com.hestovar.Velmar.json"), nullptr, false);
        if (!stored.is_object() || !stored.contains(SizeModeController::key) ||
            !stored[SizeModeController::key].is_string()) {
            return std::nullopt;
        }
        return SizeMode::fromJSON(stored[SizeModeController::key].get<std::string>());
    }
    bool storedRelative(double width, double height) {
        auto mode = storedSizeMode();
        return mode && mode->isRelative() && std::abs(mode->widthScale() - width) < 0.005 &&
               std::abs(mode->heightScale() - height) < 0.005;
    }

    // Opens Preferences › Appearance from the status menu; the window's place, once the pane shows.
    std::optional<testing::RootRect> openAppearance() {
        auto menu = openStatusMenu();
        if (!menu) {
            return std::nullopt;
        }
        auto preferences = choose(*menu, kPreferencesRow, "Preferences");
        if (!preferences) {
            return std::nullopt;
        }
        const testing::RootRect window = x.placeOf(*preferences);
        std::optional<testing::RootRect> selected;
        if (!velmar->waitUntil([&] { return (selected = selectedTabIn(x.capture(window))).has_value(); },
                               kWindowsDeadline)) {
            ADD_FAILURE() << "no tab is shown selected: " << whatHappened();
            return std::nullopt;
        }
        const testing::RootRect tab = preferencesTabs(window.width)[1];
        click(window.x + tab.x + tab.width / 2, window.y + selected->y + selected->height / 2);
        const bool shown = velmar->waitUntil(
            [&] {
                selected = selectedTabIn(x.capture(window));
                return selected && std::abs(selected->x - tab.x) <= 2 && !statusMenu() &&
                       showsSomething(x.capture(sizePopUp(window)));
            },
            kWindowsDeadline);
        shot("7-appearance");
        if (!shown) {
            ADD_FAILURE() << "the Appearance pane is not shown: " << whatHappened();
            return std::nullopt;
        }
        return window;
    }

    static testing::RootRect sizePopUp(const testing::RootRect& window) {
        return {window.x + kPaneControlsLeft, window.y + kSizePopUpTop, kPaneControlWidth,
                kPaneControlHeight};
    }
    static testing::RootRect slider(const testing::RootRect& window, int top) {
        return {window.x + kPaneControlsLeft, window.y + top, kPaneControlWidth, kPaneControlHeight};
    }
    // Where on the root a slider's knob is at a value (10 to 100).
    static int knobX(const testing::RootRect& slider, double value) {
        const double track = slider.width - 2 * kSliderKnobRadius;
        return slider.x + kSliderKnobRadius + static_cast<int>(std::lround((value - 10) / 90 * track));
    }
    // The right end of a slider's filled track, as drawn (the knob covers its last knob radius);
    // none while the slider is not drawn.
    std::optional<int> filledTrackEnd(const testing::RootRect& slider) {
        const platform::Bitmap picture = x.capture(slider);
        std::optional<int> end;
        for (int column = 0; column < picture.pixelsWide(); ++column) {
            if (picture.pixel(column, picture.pixelsHigh() / 2) == kSliderFill) {
                end = slider.x + column;
            }
        }
        return end;
    }
    // Whether the slider is drawn with its knob at a value.
    bool sliderShows(const testing::RootRect& slider, double value) {
        auto end = filledTrackEnd(slider);
        return end && std::abs(*end - (knobX(slider, value) - kSliderKnobRadius)) <= 2;
    }

    // Whether a control is drawn with the focus ring round it (the accent colour over its top
    // edge, left of where a slider's knob is at 30 % or more): it holds the keys.
    bool showsFocusRing(const testing::RootRect& control) {
        const platform::Bitmap picture = x.capture(control);
        for (int row = 0; row < 3; ++row) {
            for (int column = 30; column < 60; ++column) {
                const std::uint32_t pixel = picture.pixel(column, row);
                if (static_cast<int>(pixel & 0xFF) - static_cast<int>((pixel >> 16) & 0xFF) > 40) {
                    return true;
                }
            }
        }
        return false;
    }

    // Clicks the size pop-up once and waits for its menu; the menu's place.
    std::optional<testing::RootRect> openSizeMenu(const testing::RootRect& window, const std::string& name) {
        const testing::RootRect button = sizePopUp(window);
        click(button.x + button.width / 2, button.y + button.height / 2);
        std::optional<testing::RootRect> menu;
        // What was seen last, so that a failure says which of the three never came.
        bool drawn = false;
        xcb_window_t focus = XCB_NONE;
        bool grabbed = false;
        xcb_window_t menuWindow = XCB_NONE;
        const bool open = velmar->waitUntil(
            [&] {
                auto shown = statusMenu();
                menu = shown ? std::optional(x.placeOf(*shown)) : std::nullopt;
                if (!menu) {
                    return false;
                }
                // Shown, and holding the keyboard, as a menu does once it is open.
                menuWindow = *shown;
                drawn = showsSomething(x.capture(*menu));
                focus = inputFocus();
                grabbed = !testing::grabWholeKeyboard(probe, root);
                return drawn && focus == *shown && grabbed;
            },
            kWindowsDeadline);
        shot(name);
        EXPECT_TRUE(menu) << "no menu opens: " << whatHappened();
        EXPECT_TRUE(open) << "the menu is not drawn holding the keyboard (menu " << menuWindow
                          << (drawn ? " drawn" : " not drawn") << ", input focus " << focus
                          << (grabbed ? ", keyboard grabbed" : ", keyboard not grabbed") << "): " << whatHappened();
        if (!open) {
            return std::nullopt;
        }
        if (menu) {
            EXPECT_EQ(menu->height, 2 * kStatusMenuRowHeight) << "Full screen, Relative";
            EXPECT_GE(menu->width, button.width) << "as wide as the button";
            EXPECT_EQ(menu->x, button.x);
            EXPECT_EQ(menu->y, button.y) << "the selected item (Full screen, the first) over the button";
            EXPECT_TRUE(x.workArea().contains(*menu));
        }
        return menu;
    }
};

TEST_F(VelmarAppearanceOnX11Test, RelativeChosenByClickShowsTheSlidersWhichMoveByKeysAndByDrag) {
    startVelmar();
    auto window = openAppearance();
    ASSERT_TRUE(window);
    const testing::RootRect widthSlider = slider(*window, kWidthSliderTop);
    const testing::RootRect heightSlider = slider(*window, kHeightSliderTop);
    EXPECT_FALSE(filledTrackEnd(widthSlider)) << "full screen: no sliders";
    auto menu = openSizeMenu(*window, "8-size-menu");
    ASSERT_TRUE(menu);

    click(menu->x + menu->width / 2, menu->y + kStatusMenuRowHeight + kStatusMenuRowHeight / 2);  // Relative
    const bool relative = velmar->waitUntil(
        [&] {
            return !statusMenu() && storedRelative(0.5, 0.5) && sliderShows(widthSlider, 50) &&
                   sliderShows(heightSlider, 50);
        },
        kWindowsDeadline);
    shot("9-relative");
    ASSERT_TRUE(relative) << "Relative is not stored at 50 % × 50 % with both sliders shown: "
                          << whatHappened();

    // A click on the knob holds it where it is and gives the slider the keys. The window manager
    // passes a click on to the window only once it has raised and focused it, so a key typed
    // before the ring shows could reach the window first.
    EXPECT_FALSE(showsFocusRing(widthSlider)) << "the pop-up holds the keys";
    click(knobX(widthSlider, 50), widthSlider.y + widthSlider.height / 2);
    const bool focused = velmar->waitUntil(
        [&] { return showsFocusRing(widthSlider) && sliderShows(widthSlider, 50); }, kWindowsDeadline);
    ASSERT_TRUE(focused) << "the click on the knob does not give the width slider the keys: "
                         << whatHappened();
    tap(kRightKey);
    const bool byKey = velmar->waitUntil(
        [&] { return storedRelative(0.55, 0.5) && sliderShows(widthSlider, 55); }, kWindowsDeadline);
    EXPECT_TRUE(byKey) << "Right does not move the width slider to 55: " << whatHappened();

    // Dragged from its knob 44 pixels right: 18 of the track's 90 units (220 pixels).
    drag(knobX(heightSlider, 50), knobX(heightSlider, 50) + 44, heightSlider.y + heightSlider.height / 2);
    const bool byDrag = velmar->waitUntil(
        [&] { return storedRelative(0.55, 0.68) && sliderShows(heightSlider, 68); }, kWindowsDeadline);
    shot("10-sliders-moved");
    EXPECT_TRUE(byDrag) << "the height slider does not follow the drag to 68: " << whatHappened();
}

TEST_F(VelmarAppearanceOnX11Test, TheSizeMenuAndTheClosedPopUpAnswerTheKeys) {
    startVelmar();
    auto window = openAppearance();
    ASSERT_TRUE(window);
    const testing::RootRect widthSlider = slider(*window, kWidthSliderTop);
    ASSERT_TRUE(openSizeMenu(*window, "11-size-menu-keys"));
    tap(kDownKey);
    tap(kReturnKey);
    const bool relative = velmar->waitUntil(
        [&] { return !statusMenu() && storedRelative(0.5, 0.5) && sliderShows(widthSlider, 50); },
        kWindowsDeadline);
    EXPECT_TRUE(relative) << "Down and Return do not choose Relative: " << whatHappened();

    // The click gave the pop-up the keys: Up on the closed button goes back to Full screen.
    tap(kUpKey);
    const bool fullscreen = velmar->waitUntil(
        [&] {
            auto mode = storedSizeMode();
            return mode && !mode->isRelative() && !filledTrackEnd(widthSlider);
        },
        kWindowsDeadline);
    shot("12-fullscreen-by-key");
    EXPECT_TRUE(fullscreen) << "Up on the pop-up does not choose Full screen: " << whatHappened();
}

// The preferences' Advanced page, where a person records the cycle hotkey: a click on "Record",
// then the keys. On X11 every key of a recording must reach Velmar whichever window has the focus,
// so it takes the whole keyboard for the recording and gives it back when the recording ends.
class HotkeyRecordingOnX11Test : public VelmarWindowsOnX11Test {
protected:
    HotkeyRecordingOnX11Test() {
        // The X server tells every client the keyboard changed when keys first come from XTest's
        // own device; they come from it before Velmar starts, so that Velmar never sees a change.
        key(0xffe1, true);  // Shift_L
        key(0xffe1, false);
    }
    // The preferences window is 520 × 340; its tab view is inset 12 from its edges and shows a page
    // below the tabs' bar. On the Advanced page the cycle hotkey's recorder is at 200, 222 from the
    // page's bottom left, 260 × 26: the shortcut's text on its left 60 %, then "Record" and
    // "Clear", a fifth each. From the window's top left:
    static constexpr int kPreferencesWidth = 520;
    static constexpr int kPreferencesHeight = 340;
    static constexpr testing::RootRect kCycleShortcutText{212, 80, 156, 26};
    static constexpr int kRecordX = 212 + 156 + 26;
    static constexpr int kRecordY = 80 + 13;

    struct StoredHotkey {
        std::uint64_t flags = 0;
        std::int64_t keycode = 0;
        bool enabled = false;
        bool operator==(const StoredHotkey&) const = default;
    };
    // The cycle hotkey as Velmar's settings file holds it; nothing while it holds none.
    std::optional<StoredHotkey> storedCycleHotkey() {
        const auto defaults = nlohmann::json::parse(
            testing::readAll(home() / ".config/velmar/defaults/com.hestovar.Velmar.json"), nullptr, false);
        if (!defaults.is_object() || !defaults.contains("hotkey.store.v2") ||
            !defaults["hotkey.store.v2"].is_string()) {
            return std::nullopt;
        }
        const auto store =
            nlohmann::json::parse(defaults["hotkey.store.v2"].get<std::string>(), nullptr, false);
        if (!store.is_object() || !store.contains("hotkeys")) {
            return std::nullopt;
        }
        for (const auto& hotkey : store["hotkeys"]) {
            if (hotkey.value("name", "") == "nextCycle") {
                return StoredHotkey{hotkey.value("flags", std::uint64_t{0}),
                                    hotkey.value("keycode", std::int64_t{0}), hotkey.value("enabled", false)};
            }
        }
        return std::nullopt;
    }

    // Opens the preferences from the status menu and shows the Advanced page; the window's place
    // and the shortcut's text as it shows then.
    std::optional<testing::RootRect> openAdvancedPage() {
        startVelmar();
        auto menu = openStatusMenu();
        if (!menu) {
            return std::nullopt;
        }
        auto preferences = choose(*menu, kPreferencesRow, "Preferences");
        if (!preferences) {
            return std::nullopt;
        }
        preferencesWindow = *preferences;
        const testing::RootRect window = x.placeOf(*preferences);
        EXPECT_EQ(window.width, kPreferencesWidth);
        EXPECT_EQ(window.height, kPreferencesHeight);
        std::optional<testing::RootRect> selected;
        if (!velmar->waitUntil([&] { return (selected = selectedTabIn(x.capture(window))).has_value(); },
                               kWindowsDeadline)) {
            ADD_FAILURE() << "no tab is shown selected: " << whatHappened();
            return std::nullopt;
        }
        const testing::RootRect advanced = preferencesTabs(window.width)[2];
        click(window.x + advanced.x + advanced.width / 2, window.y + selected->y + selected->height / 2);
        if (!velmar->waitUntil(
                [&] {
                    selected = selectedTabIn(x.capture(window));
                    return selected && std::abs(selected->x - advanced.x) <= 2 &&
                           showsSomething(x.capture(shortcutText(window)));
                },
                kWindowsDeadline)) {
            ADD_FAILURE() << "the Advanced page is not shown: " << whatHappened();
            return std::nullopt;
        }
        // The settings file has the hotkeys once Velmar has set them up.
        if (!velmar->waitUntil([&] { return storedCycleHotkey().has_value(); }, kWindowsDeadline)) {
            ADD_FAILURE() << "no cycle hotkey stored: " << whatHappened();
            return std::nullopt;
        }
        return window;
    }
    static testing::RootRect shortcutText(const testing::RootRect& window) {
        return {window.x + kCycleShortcutText.x, window.y + kCycleShortcutText.y, kCycleShortcutText.width,
                kCycleShortcutText.height};
    }
    static bool samePicture(const platform::Bitmap& a, const platform::Bitmap& b) {
        if (a.pixelsWide() != b.pixelsWide() || a.pixelsHigh() != b.pixelsHigh()) {
            return false;
        }
        for (int row = 0; row < a.pixelsHigh(); ++row) {
            for (int column = 0; column < a.pixelsWide(); ++column) {
                if (a.pixel(column, row) != b.pixel(column, row)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Clicks "Record" and waits for the row to show the recording's prompt in place of `before`;
    // the prompt's picture.
    std::optional<platform::Bitmap> startRecording(const testing::RootRect& window,
                                                   const platform::Bitmap& before) {
        click(window.x + kRecordX, window.y + kRecordY);
        std::optional<platform::Bitmap> prompt;
        velmar->waitUntil(
            [&] {
                platform::Bitmap now = x.capture(shortcutText(window));
                if (samePicture(now, before)) {
                    return false;
                }
                prompt = now;
                return true;
            },
            kWindowsDeadline);
        shot("recording-7-recording");
        EXPECT_TRUE(prompt) << "the row does not show a recording: " << whatHappened();
        return prompt;
    }

    // A grab of the whole keyboard by this test's own client: what any other client gets while
    // nobody else holds it. True when granted (and then given back).
    bool anotherClientGetsTheKeyboard(bool keep = false) { return testing::grabWholeKeyboard(probe, root, keep); }
    // Waits (bounded) until the shortcut row shows something other than both pictures.
    bool rowShowsNeither(const testing::RootRect& window,
                         const platform::Bitmap& one,
                         const platform::Bitmap& other) {
        return velmar->waitUntil(
            [&] {
                const platform::Bitmap now = x.capture(shortcutText(window));
                return !samePicture(now, one) && !samePicture(now, other);
            },
            kWindowsDeadline);
    }
    // Waits (bounded) until the recording has let the keyboard go.
    void expectKeyboardGivenBack() {
        EXPECT_TRUE(velmar->waitUntil([&] { return anotherClientGetsTheKeyboard(); }, kWindowsDeadline))
            << "the keyboard is not given back: " << whatHappened();
    }

    void key(std::uint32_t keysym, bool down) { ASSERT_TRUE(testing::fakeKey(probe, symbols, keysym, down)) << keysym; }
    void type(const std::vector<std::uint32_t>& modifiers, std::uint32_t keysym) {
        for (std::uint32_t modifier : modifiers) {
            key(modifier, true);
        }
        key(keysym, true);
        key(keysym, false);
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
            key(*modifier, false);
        }
    }

    static constexpr std::uint32_t kControlL = 0xFFE3, kAltL = 0xFFE9, kEscape = 0xFF1B, kBackSpace = 0xFF08,
                                   kLetterK = 0x006B;

    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(probe);
    xcb_window_t preferencesWindow = 0;

    ~HotkeyRecordingOnX11Test() override { xcb_key_symbols_free(symbols); }
};

// Ctrl+Alt+K typed while the row records becomes the cycle hotkey: stored, shown, and the keyboard
// is given back.
TEST_F(HotkeyRecordingOnX11Test, ACombinationTypedIsRecordedStoredAndShown) {
    auto window = openAdvancedPage();
    ASSERT_TRUE(window);
    const platform::Bitmap before = x.capture(shortcutText(*window));
    auto prompt = startRecording(*window, before);
    ASSERT_TRUE(prompt);
    EXPECT_FALSE(anotherClientGetsTheKeyboard()) << "the recording does not hold the keyboard";

    type({kControlL, kAltL}, kLetterK);
    const StoredHotkey recorded{platform::events::maskControl | platform::events::maskAlternate,
                                platform::events::keys::k, true};
    EXPECT_TRUE(velmar->waitUntil([&] { return storedCycleHotkey() == recorded; }, kWindowsDeadline))
        << "Ctrl+Alt+K is not stored: " << whatHappened();
    EXPECT_TRUE(rowShowsNeither(*window, *prompt, before)) << "the row does not show the new shortcut";
    shot("recording-8-recorded");
    expectKeyboardGivenBack();
}

// Escape ends the recording: the row shows what it showed, the setting stays; Backspace turns the
// hotkey off.
TEST_F(HotkeyRecordingOnX11Test, EscapeCancelsAndBackspaceClears) {
    auto window = openAdvancedPage();
    ASSERT_TRUE(window);
    const std::optional<StoredHotkey> stored = storedCycleHotkey();
    ASSERT_TRUE(stored && stored->enabled);
    const platform::Bitmap before = x.capture(shortcutText(*window));
    ASSERT_TRUE(startRecording(*window, before));

    type({}, kEscape);
    EXPECT_TRUE(velmar->waitUntil([&] { return samePicture(x.capture(shortcutText(*window)), before); },
                                  kWindowsDeadline))
        << "the row is not back as it was: " << whatHappened();
    shot("recording-9-cancelled");
    expectKeyboardGivenBack();
    EXPECT_EQ(storedCycleHotkey(), stored);

    auto prompt = startRecording(*window, before);
    ASSERT_TRUE(prompt);
    type({}, kBackSpace);
    StoredHotkey cleared = *stored;
    cleared.enabled = false;
    EXPECT_TRUE(velmar->waitUntil([&] { return storedCycleHotkey() == cleared; }, kWindowsDeadline))
        << "the hotkey is not turned off: " << whatHappened();
    EXPECT_TRUE(rowShowsNeither(*window, *prompt, before)) << "the row does not show the placeholder";
    shot("recording-10-cleared");
    expectKeyboardGivenBack();
}

// Closing the window (its close button: the window manager asks it to close) ends the recording,
// and another client gets the keyboard.
TEST_F(HotkeyRecordingOnX11Test, ClosingTheWindowGivesTheKeyboardBack) {
    auto window = openAdvancedPage();
    ASSERT_TRUE(window);
    const std::optional<StoredHotkey> stored = storedCycleHotkey();
    ASSERT_TRUE(startRecording(*window, x.capture(shortcutText(*window))));
    ASSERT_FALSE(anotherClientGetsTheKeyboard()) << "the recording does not hold the keyboard";

    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = preferencesWindow;
    close.type = x.atom("WM_PROTOCOLS");
    close.data.data32[0] = x.atom("WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(probe, 0, preferencesWindow, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    sync();
    EXPECT_TRUE(velmar->waitUntil([&] { return !x.viewable(preferencesWindow); }, kWindowsDeadline))
        << "the window does not close: " << whatHappened();
    expectKeyboardGivenBack();
    EXPECT_EQ(storedCycleHotkey(), stored);
}

// The keyboard going to another application while the row records ends the recording as Escape
// would: the row shows what it showed, the setting stays, and the keyboard is given back for that
// application's keys. Whether the window manager makes its window active (a click on it, a pager's
// request) or names none while a window it does not manage takes the focus (a launcher's).
TEST_F(HotkeyRecordingOnX11Test, TheKeyboardGoingToAnotherApplicationEndsTheRecording) {
    x.spawn({testing::testClientPath(), "Other", "Other"});
    std::optional<xcb_window_t> other;
    ASSERT_TRUE(
        x.waitUntil([&] { return (other = x.clientTitled("Other")).has_value() && x.viewable(*other); },
                    kWindowsDeadline))
        << x.diagnosis();
    // Moved to the top left corner, clear of the preferences, which open in the middle of the screen.
    const std::uint32_t topLeft[] = {0, 0};
    xcb_configure_window(probe, *other, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, topLeft);
    sync();
    testing::RootRect otherPlace;
    ASSERT_TRUE(x.waitUntil(
        [&] {
            otherPlace = x.framedPlaceOf(*other);
            return otherPlace.x <= 4 && otherPlace.y <= 4;
        },
        kWindowsDeadline))
        << "the other window stays at " << describe(otherPlace);
    auto window = openAdvancedPage();
    ASSERT_TRUE(window);
    ASSERT_TRUE(otherPlace.right() <= window->x || otherPlace.bottom() <= window->y)
        << "the other window " << describe(otherPlace) << " overlaps the preferences " << describe(*window);
    const std::optional<StoredHotkey> stored = storedCycleHotkey();
    const platform::Bitmap before = x.capture(shortcutText(*window));

    // A launcher's window: not managed (override-redirect), it takes the focus itself, and the
    // window manager names no window active meanwhile. In the bottom left corner, clear of both.
    const xcb_window_t launcher = xcb_generate_id(probe);
    const std::uint32_t launcherValues[] = {0x3060A0, 1};
    xcb_create_window(probe, XCB_COPY_FROM_PARENT, launcher, root, 0,
                      static_cast<std::int16_t>(window->bottom() + 40), 200, 60, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, launcherValues);
    auto focused = [&] {
        auto* reply = xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr);
        const xcb_window_t focus = reply != nullptr ? reply->focus : XCB_NONE;
        std::free(reply);
        return focus;
    };

    struct Way {
        const char* name;
        const char* shot;
        std::function<void()> takeTheFocus;
        // What a person sees once it has: that window active.
        std::function<bool()> taken;
    };
    const std::vector<Way> ways{
        {"a click on another application's window", "recording-12-ended-by-a-click",
         [&] { click(otherPlace.x + otherPlace.width / 2, otherPlace.y + otherPlace.height / 2); },
         [&] { return x.activeWindow() == *other; }},
        {"a pager's request for it", "recording-13-ended-by-a-pager", [&] { x.requestActive(*other); },
         [&] { return x.activeWindow() == *other; }},
        {"a launcher's window that takes the focus", "recording-14-ended-by-a-launcher",
         [&] {
             xcb_map_window(probe, launcher);
             sync();
             ASSERT_TRUE(x.waitUntil([&] { return x.viewable(launcher); }, kWindowsDeadline))
                 << x.diagnosis();
             xcb_set_input_focus(probe, XCB_INPUT_FOCUS_POINTER_ROOT, launcher, XCB_CURRENT_TIME);
             sync();
         },
         [&] { return focused() == launcher; }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // The preferences are the active window again before each recording.
        x.requestActive(preferencesWindow);
        ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == preferencesWindow; }, kWindowsDeadline))
            << x.diagnosis();
        ASSERT_TRUE(startRecording(*window, before));
        ASSERT_FALSE(anotherClientGetsTheKeyboard()) << "the recording does not hold the keyboard";

        way.takeTheFocus();
        ASSERT_TRUE(x.waitUntil(way.taken, kWindowsDeadline)) << "the focus is not taken: " << x.diagnosis();
        EXPECT_TRUE(velmar->waitUntil([&] { return samePicture(x.capture(shortcutText(*window)), before); },
                                      kWindowsDeadline))
            << "the row is not back as it was: " << whatHappened();
        shot(way.shot);
        expectKeyboardGivenBack();
        EXPECT_EQ(storedCycleHotkey(), stored);
    }
}

// While another client holds the keyboard, a recording cannot have the keys: it ends at once, the
// row as it was, and the log says why.
TEST_F(HotkeyRecordingOnX11Test, ARefusedKeyboardEndsTheRecordingAndIsLogged) {
    auto window = openAdvancedPage();
    ASSERT_TRUE(window);
    const std::optional<StoredHotkey> stored = storedCycleHotkey();
    const platform::Bitmap before = x.capture(shortcutText(*window));
    ASSERT_TRUE(anotherClientGetsTheKeyboard(true));

    click(window->x + kRecordX, window->y + kRecordY);
    const char* line = "Recording ended: another application holds the keyboard";
    EXPECT_TRUE(velmar->waitUntil([&] { return testing::readAll(logFile()).find(line) != std::string::npos; },
                                  kWindowsDeadline))
        << "nothing logged: " << whatHappened();
    EXPECT_TRUE(velmar->waitUntil([&] { return samePicture(x.capture(shortcutText(*window)), before); },
                                  kWindowsDeadline))
        << "the row is not back as it was: " << whatHappened();
    shot("recording-11-refused");
    xcb_ungrab_keyboard(probe, XCB_CURRENT_TIME);
    sync();
    EXPECT_EQ(storedCycleHotkey(), stored);
}

}  // namespace
}  // namespace velmar
