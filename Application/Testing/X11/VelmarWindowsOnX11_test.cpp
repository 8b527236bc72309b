// Velmar's own windows on a real X11 desktop, used as a person uses them: `Velmar --platform=x11`
// runs on the test's own Xvfb with openbox and a system tray (trayer, a panel at the bottom edge);
// the test clicks its tray icon, chooses from the status menu and looks at what opens. Every step
// is kept as a screenshot in the build folder (x11-artefacts/velmar-*.png) for a person to look at.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Application/Testing/X11/VelmarProcess.h"
#include "Application/Testing/X11/XvfbDesktop.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace velmar {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kWindowsDeadline = 20s;
// The status menu's rows, from its top: "Preferences…", "About Velmar", then a separator.
constexpr int kStatusMenuRowHeight = 24;
constexpr int kPreferencesRow = 0;
constexpr int kAboutRow = 1;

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
    fs::path logFile() const { return folder_.path() / "Velmar.log"; }

    void startVelmar() {
        std::vector<std::string> environment;
        for (const auto& entry : x.environmentEntries()) {
            if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
                environment.push_back(entry);
            }
        }
        environment.push_back("HOME=" + home().string());
        environment.push_back("XDG_CONFIG_HOME=" + (home() / ".config").string());
        environment.push_back("XDG_DATA_HOME=" + (home() / ".local/share").string());
        environment.push_back("VELMAR_PLATFORM=x11");
        velmar = std::make_unique<testing::VelmarProcess>(
            folder_.path(), environment, std::vector<std::string>{"--log", logFile().string()});
        ASSERT_TRUE(velmar->started());
    }

    std::string shot(const std::string& name) {
        return x.saveScreenshot(VELMAR_ARTEFACTS_DIR, "velmar-" + name);
    }
    std::string whatHappened() {
        return x.diagnosis() + "\nerrors: " + velmar->errors() + "\nlog: " + testing::readAll(logFile());
    }

    void sync() { std::free(xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr)); }
    void click(int atX, int atY) {
        xcb_test_fake_input(probe, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(atX),
                            static_cast<std::int16_t>(atY), 0);
        xcb_test_fake_input(probe, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(probe, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }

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
        std::vector<xcb_window_t> children(xcb_query_tree_children(tree),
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

    // Whether a picture shows something: more than one colour.
    static bool showsSomething(const platform::Bitmap& picture) {
        std::set<std::uint32_t> colours;
        for (int row = 0; row < picture.pixelsHigh(); ++row) {
            for (int column = 0; column < picture.pixelsWide(); ++column) {
                colours.insert(picture.pixel(column, row));
            }
        }
        return colours.size() >= 2;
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

    // Chooses a row of the open status menu and waits for the window of that title, fully inside the
    // work area with the window manager's frame; the client window.
    std::optional<xcb_window_t> choose(const testing::RootRect& menu, int row, const std::string& title) {
        click(menu.x + menu.width / 2, menu.y + row * kStatusMenuRowHeight + kStatusMenuRowHeight / 2);
        std::optional<xcb_window_t> window;
        testing::RootRect framed;
        const bool placed = velmar->waitUntil(
            [&] {
                window = x.clientTitled(title);
                if (!window || !x.viewable(*window)) {
                    return false;
                }
                framed = x.framedPlaceOf(*window);
                return x.workArea().contains(framed) && showsSomething(x.capture(x.placeOf(*window)));
            },
            kWindowsDeadline);
        EXPECT_TRUE(window) << "no window \"" << title << "\": " << whatHappened();
        EXPECT_TRUE(placed) << "\"" << title << "\" at " << describe(framed) << " is not fully inside "
                            << describe(x.workArea());
        return window;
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
    // Hook: once the tab view draws its tabs and takes clicks, each tab clicked here must change the
    // window's pixels to its page (shot "3-preferences-<tab>").
}

TEST_F(VelmarWindowsOnX11Test, AboutOpensFullyOnScreenFromTheStatusMenu) {
    startVelmar();
    auto menu = openStatusMenu();
    ASSERT_TRUE(menu);
    auto about = choose(*menu, kAboutRow, "About");
    shot("4-about");
    ASSERT_TRUE(about);
    // Hook: once the X11 run has the build's identity, the About window's name and version are
    // checked here.
}

// To come, each in the fixture above once its feature is there.
TEST(VelmarWindowsOnX11Later, EachPreferencesTabClickedShowsItsPage) {
    GTEST_SKIP() << "the tab view draws no tabs and takes no click yet: its pages cannot be reached by the "
                    "mouse";
}

TEST(VelmarWindowsOnX11Later, AboutShowsTheNameAndVersion) {
    GTEST_SKIP() << "on X11 the program has no bundle yet: About says \"Unknown\" and \"Version Unknown\"";
}

TEST(VelmarWindowsOnX11Later, TheTutorialsFirstLessonNamesSuper) {
    GTEST_SKIP() << "the tutorial names the Command key by its headless symbol yet, not by the session's key";
}

}  // namespace
}  // namespace velmar
