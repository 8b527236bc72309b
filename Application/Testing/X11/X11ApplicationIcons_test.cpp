// Application icons on a real X server whose clients' properties are their own: openbox gives every
// window an _NET_WM_ICON of its own (its default, or the window's icon pixmap), which hides the
// sources after it. Here no window manager runs; the test names the clients on the root window as
// an EWMH window manager would, so the desktop reads only what the clients set.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application/Testing/X11/XvfbDesktop.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/Workspace/Workspace.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar {
namespace {

using namespace std::chrono_literals;
namespace backend = platform::backend;

class X11ApplicationIconsTest : public ::testing::Test {
protected:
    X11ApplicationIconsTest() {
        connection = xcb_connect(x.display().c_str(), nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~X11ApplicationIconsTest() override {
        backend::stop();
        xcb_disconnect(connection);
        restore("XDG_DATA_HOME", dataHome);
        restore("XDG_DATA_DIRS", dataDirs);
    }

    static std::optional<std::string> saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }

    // The top-level windows by WM_NAME.
    std::map<std::string, xcb_window_t> topLevels() {
        std::map<std::string, xcb_window_t> named;
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        if (tree == nullptr) {
            return named;
        }
        xcb_window_t* children = xcb_query_tree_children(tree);
        for (int index = 0; index < xcb_query_tree_children_length(tree); ++index) {
            auto* name = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, children[index], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256),
                nullptr);
            if (name != nullptr && xcb_get_property_value_length(name) > 0) {
                named[std::string(static_cast<const char*>(xcb_get_property_value(name)),
                                  static_cast<std::size_t>(xcb_get_property_value_length(name)))] =
                    children[index];
            }
            std::free(name);
        }
        std::free(tree);
        return named;
    }

    // What an EWMH window manager says on the root window: that it runs, and which clients it has.
    void listClients(const std::vector<xcb_window_t>& clients) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, x.atom("_NET_SUPPORTING_WM_CHECK"),
                            XCB_ATOM_WINDOW, 32, 1, &root);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, x.atom("_NET_CLIENT_LIST"),
                            XCB_ATOM_WINDOW, 32, static_cast<std::uint32_t>(clients.size()), clients.data());
        xcb_flush(connection);
    }

    std::optional<platform::Bitmap> iconOfWindowTitled(const std::string& title) {
        for (const auto& window : platform::headless::HeadlessDesktop::shared().windows()) {
            if (window.title == title) {
                auto application = platform::workspace::runningApplication(window.pid);
                return application ? application->icon() : std::nullopt;
            }
        }
        ADD_FAILURE() << "no window titled " << title;
        return std::nullopt;
    }

    // As the application does it: a 16-pixel _NET_WM_ICON of one colour, or none.
    void setNetWmIcon(xcb_window_t window, std::uint32_t argb) {
        std::vector<std::uint32_t> values{16, 16};
        values.resize(2 + 16 * 16, argb);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, x.atom("_NET_WM_ICON"), XCB_ATOM_CARDINAL, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
        xcb_flush(connection);
    }
    void removeNetWmIcon(xcb_window_t window) {
        xcb_delete_property(connection, window, x.atom("_NET_WM_ICON"));
        xcb_flush(connection);
    }
    static std::function<bool(const std::optional<platform::Bitmap>&)> flatIcon(std::uint32_t argb) {
        return [argb](const std::optional<platform::Bitmap>& icon) {
            return icon && icon->hasPixelBuffer() && icon->pixel(8, 8) == argb;
        };
    }
    // Applies the X server's events until the application of the window titled so shows an icon
    // that `shows` accepts; false after a bounded wait.
    bool iconFollows(const std::string& title,
                     const std::function<bool(const std::optional<platform::Bitmap>&)>& shows) {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            backend::realDesktop()->processEvents(20ms);
            dispatch::runUntilIdle();
            if (shows(iconOfWindowTitled(title))) {
                return true;
            }
        }
        return false;
    }

    std::optional<std::string> dataHome = saved("XDG_DATA_HOME");
    std::optional<std::string> dataDirs = saved("XDG_DATA_DIRS");
    base::testing::TemporaryFolder data;
    testing::XvfbDesktop x{1, false};
    dispatch::DeterministicScope scope;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

TEST_F(X11ApplicationIconsTest, IconPixmapsThenDesktopEntriesThenThePlaceholder) {
    // An application of its own with an entry that names an SVG by its path; no other entries.
    base::testing::writeFile(data.path() / "applications/velmar-entried.desktop",
                             "[Desktop Entry]\nType=Application\nName=Entried\nIcon=" +
                                 (data.path() / "entried.svg").string() + "\n");
    base::testing::writeFile(data.path() / "entried.svg",
                             "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                             "<rect width='8' height='8' fill='#336699'/></svg>");
    // One whose entry names an XPM image, as Debian's entries of Python do.
    base::testing::writeFile(data.path() / "applications/velmar-classic.desktop",
                             "[Desktop Entry]\nType=Application\nName=Classic\nIcon=" +
                                 (data.path() / "classic.xpm").string() + "\n");
    base::testing::writeFile(data.path() / "classic.xpm",
                             "/* XPM */\nstatic char *classic[] = {\n\"4 4 1 1\",\n\". c #336699\",\n"
                             "\"....\",\n\"....\",\n\"....\",\n\"....\"};\n");
    ::setenv("XDG_DATA_HOME", data.path().c_str(), 1);
    // No system entries, but the system's MIME database, by which gdk-pixbuf tells an SVG file.
    std::filesystem::create_directories(data.path() / "system");
    std::filesystem::create_directory_symlink("/usr/share/mime", data.path() / "system/mime");
    ::setenv("XDG_DATA_DIRS", (data.path() / "system").c_str(), 1);

    x.spawn({"xclock", "-title", "Clock"});
    x.spawn({testing::testClientPath(), "velmar-entried", "Entried"});
    x.spawn({testing::testClientPath(), "velmar-classic", "Classic"});
    x.spawn({testing::testClientPath(), "Bare", "Bare"});
    std::map<std::string, xcb_window_t> windows;
    ASSERT_TRUE(x.waitUntil(
        [&] {
            windows = topLevels();
            return windows.count("Clock") && windows.count("Entried") && windows.count("Classic") &&
                   windows.count("Bare");
        },
        10s));
    listClients({windows["Clock"], windows["Entried"], windows["Classic"], windows["Bare"]});

    std::string error = backend::start(backend::Kind::x11, {x.display(), [](const std::string&) {}});
    ASSERT_EQ(error, "");

    // xclock's icon pixmap and mask: a picture of more than one colour, transparent around the dial.
    auto clock = iconOfWindowTitled("Clock");
    ASSERT_TRUE(clock.has_value());
    ASSERT_TRUE(clock->hasPixelBuffer());
    std::map<std::uint32_t, int> colours;
    for (int y = 0; y < clock->pixelsHigh(); ++y) {
        for (int x0 = 0; x0 < clock->pixelsWide(); ++x0) {
            ++colours[clock->pixel(x0, y)];
        }
    }
    EXPECT_GE(colours.size(), 2u) << clock->description();
    EXPECT_GT(colours[0u], 0) << "no transparent pixel: " << clock->description();

    // The desktop entry's SVG, drawn at the size the icon cells ask.
    auto entried = iconOfWindowTitled("Entried");
    ASSERT_TRUE(entried.has_value());
    ASSERT_TRUE(entried->hasPixelBuffer());
    EXPECT_EQ(entried->pixel(entried->pixelsWide() / 2, entried->pixelsHigh() / 2), 0xFF336699u);

    // The XPM image the other entry names.
    auto classic = iconOfWindowTitled("Classic");
    ASSERT_TRUE(classic.has_value());
    ASSERT_TRUE(classic->hasPixelBuffer());
    EXPECT_EQ(classic->pixel(classic->pixelsWide() / 2, classic->pixelsHigh() / 2), 0xFF336699u);

    // Nothing at all: the model's placeholder, one flat colour.
    auto bare = iconOfWindowTitled("Bare");
    ASSERT_TRUE(bare.has_value());
    EXPECT_FALSE(bare->hasPixelBuffer());
}

// A window that gains an icon of its own, changes it and drops it again: the application's icon
// follows each change, and without the window's own icon falls back to the placeholder.
TEST_F(X11ApplicationIconsTest, TheIconFollowsTheWindowThatGivesItAndFallsBackWhenItGoes) {
    ::setenv("XDG_DATA_HOME", (data.path() / "none").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (data.path() / "none").c_str(), 1);
    x.spawn({testing::testClientPath(), "Bare", "Bare"});
    std::map<std::string, xcb_window_t> windows;
    ASSERT_TRUE(x.waitUntil([&] { return (windows = topLevels()).count("Bare") != 0; }, 10s));
    listClients({windows["Bare"]});
    ASSERT_EQ(backend::start(backend::Kind::x11, {x.display(), [](const std::string&) {}}), "");
    const auto placeholder = iconOfWindowTitled("Bare");
    ASSERT_TRUE(placeholder.has_value());
    ASSERT_FALSE(placeholder->hasPixelBuffer());

    auto follows = [&](const std::function<bool(const std::optional<platform::Bitmap>&)>& shows) {
        return iconFollows("Bare", shows);
    };
    auto setIcon = [&](std::uint32_t argb) { setNetWmIcon(windows["Bare"], argb); };

    setIcon(0xFF00FF00u);
    EXPECT_TRUE(follows(flatIcon(0xFF00FF00u)));
    setIcon(0xFFFF00FFu);
    EXPECT_TRUE(follows(flatIcon(0xFFFF00FFu)));
    removeNetWmIcon(windows["Bare"]);
    EXPECT_TRUE(follows([&](const std::optional<platform::Bitmap>& icon) { return icon == placeholder; }));
}

// Two windows of one application: the application's icon is what a window last gave of its own;
// a window that drops its icon takes the application's with it only when the icon came from it.
TEST_F(X11ApplicationIconsTest, AWindowThatDropsItsIconLeavesAnIconThatCameFromAnother) {
    ::setenv("XDG_DATA_HOME", (data.path() / "none").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (data.path() / "none").c_str(), 1);
    x.spawn({testing::testClientPath(), "Pair", "First", "Second"});
    std::map<std::string, xcb_window_t> windows;
    ASSERT_TRUE(x.waitUntil(
        [&] {
            windows = topLevels();
            return windows.count("First") && windows.count("Second");
        },
        10s));
    listClients({windows["First"], windows["Second"]});
    ASSERT_EQ(backend::start(backend::Kind::x11, {x.display(), [](const std::string&) {}}), "");
    const auto placeholder = iconOfWindowTitled("First");
    ASSERT_TRUE(placeholder.has_value());
    auto isPlaceholder = [&](const std::optional<platform::Bitmap>& icon) { return icon == placeholder; };

    setNetWmIcon(windows["Second"], 0xFF00FF00u);
    EXPECT_TRUE(iconFollows("First", flatIcon(0xFF00FF00u))) << "one application: the window's icon is its icon";
    setNetWmIcon(windows["First"], 0xFFFF00FFu);
    EXPECT_TRUE(iconFollows("First", flatIcon(0xFFFF00FFu)));
    // The second window drops its icon: the icon came from the first, and stays. A new title of
    // the first window afterwards shows when the events before it have been applied.
    removeNetWmIcon(windows["Second"]);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windows["First"], x.atom("_NET_WM_NAME"),
                        x.atom("UTF8_STRING"), 8, 7, "First 2");
    xcb_flush(connection);
    const auto end = std::chrono::steady_clock::now() + 10s;
    auto retitled = [] {
        for (const auto& window : platform::headless::HeadlessDesktop::shared().windows()) {
            if (window.title == "First 2") {
                return true;
            }
        }
        return false;
    };
    while (!retitled() && std::chrono::steady_clock::now() < end) {
        backend::realDesktop()->processEvents(20ms);
        dispatch::runUntilIdle();
    }
    ASSERT_TRUE(retitled());
    EXPECT_TRUE(flatIcon(0xFFFF00FFu)(iconOfWindowTitled("First 2")));
    // The first drops it too: nothing of its own is left, and the placeholder comes back.
    removeNetWmIcon(windows["First"]);
    EXPECT_TRUE(iconFollows("First 2", isPlaceholder));
}

}  // namespace
}  // namespace velmar
