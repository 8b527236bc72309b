// The X11 desktop under clients that misbehave: windows of any size the server allows, titles of
// any encoding and length. Each case runs against the test's own Xvfb.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <initializer_list>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Application/Testing/X11/X11BackendTest.h"
#include "Platform/Foundation/SystemLog.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11WindowImages.h"

namespace velmar {
namespace {

// A connection of the test's own to its Xvfb, for windows made directly (no window manager between).
struct X11HostileConnection {
    explicit X11HostileConnection(const std::string& display) : connection(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection) == 0) {
            screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        }
    }
    ~X11HostileConnection() { xcb_disconnect(connection); }

    // A window of this size and background colour, shown; override-redirect (no window manager
    // between) unless `managed`.
    std::uint32_t showWindow(int width, int height, std::uint32_t colour, bool managed = false) {
        const std::uint32_t window = xcb_generate_id(connection);
        const std::uint32_t values[] = {colour, managed ? 0u : 1u};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        return window;
    }

    std::uint32_t atom(const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        const std::uint32_t value = reply != nullptr ? reply->atom : 0;
        std::free(reply);
        return value;
    }

    // A window named by a property of the root (0 when none).
    std::uint32_t rootWindowProperty(const char* property) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, screen->root, atom(property), XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        std::uint32_t value = 0;
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
            value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        }
        std::free(reply);
        return value;
    }

    // Replaces (or with no type, deletes) a text property of another client's window.
    void setText(std::uint32_t window, const char* property, const char* type, const std::string& bytes) {
        if (type == nullptr) {
            xcb_delete_property(connection, window, atom(property));
        } else {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(property), atom(type), 8,
                                static_cast<std::uint32_t>(bytes.size()), bytes.data());
        }
        xcb_flush(connection);
    }

    // Replaces a property of type CARDINAL holding `value`.
    void setCardinal(std::uint32_t window, const char* property, std::uint32_t value) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_CARDINAL, 32,
                            1, &value);
        xcb_flush(connection);
    }

    // Replaces a property of type WINDOW naming `value`.
    void setWindow(std::uint32_t window, const char* property, std::uint32_t value) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_WINDOW, 32, 1,
                            &value);
        xcb_flush(connection);
    }

    xcb_connection_t* connection;
    xcb_screen_t* screen = nullptr;
};

class X11HostileClientsTest : public ::testing::Test {
protected:
    struct Case {
        int width, height, wantWidth, wantHeight;
    };

    // Each window is shown, its picture taken until it holds the window's colour, and checked for
    // the picture's size; the connection must survive every one.
    void expectScaledPictures(std::initializer_list<Case> cases, std::chrono::milliseconds deadline) {
        X11HostileConnection test(x.display());
        ASSERT_NE(test.screen, nullptr);
        // Windows of any size are redirected here, so that the server's scaling of each is seen.
        platform::x11::X11WindowImages::Limits everySize;
        everySize.redirectPixels = 1LL << 40;
        platform::x11::X11WindowImages images(test.connection, everySize);
        ASSERT_TRUE(images.available());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
            const std::uint32_t window = test.showWindow(c.width, c.height, 0x3060C0);
            std::optional<platform::Bitmap> image;
            EXPECT_TRUE(x.waitUntil(
                [&] {
                    image = images.capture(window, "big");
                    return image &&
                           image->pixel(image->pixelsWide() / 2, image->pixelsHigh() / 2) == 0xFF3060C0u;
                },
                deadline))
                << (image ? image->description() : "no picture");
            ASSERT_EQ(xcb_connection_has_error(test.connection), 0)
                << "the connection to the server was lost";
            ASSERT_TRUE(image.has_value());
            EXPECT_EQ(image->pixelsWide(), c.wantWidth);
            EXPECT_EQ(image->pixelsHigh(), c.wantHeight);
            xcb_destroy_window(test.connection, window);
            xcb_flush(test.connection);
        }
    }

    testing::XvfbDesktop x{1, false};
};

TEST_F(X11HostileClientsTest, APictureOfAWindowOfAnySizeIsScaledByTheServerAndTheConnectionSurvives) {
    expectScaledPictures({Case{2000, 1000, 800, 400}, Case{100, 32767, 2, 800}}, std::chrono::seconds(60));
}

// The widest window there can be, and tall enough that its whole picture (over 2 GiB) is more than
// xcb takes in one reply: only a picture scaled by the server can come back, so this is what shows
// the window is never fetched whole. The server fills and scales gigabytes here, which takes half
// a minute on a quiet machine and several beside a busy build: the test suite runs this one alone,
// with a limit of its own (Application/CMakeLists.txt), and its deadline is sized to that limit.
TEST_F(X11HostileClientsTest, APictureOfAWindowOfOverTwoGigabytesIsScaledByTheServer) {
    expectScaledPictures({Case{32767, 16400, 800, 400}}, std::chrono::seconds(500));
}

class X11HostileTitlesTest : public testing::X11BackendTest {};

TEST_F(X11HostileTitlesTest, TitlesAreDecodedMadeOneLineAndReadToABoundedLength) {
    x.spawn({testing::testClientPath(), "Titles", "Plain Title"});
    const std::uint32_t window = client("Plain Title");
    std::optional<platform::WindowNumber> number;
    ASSERT_TRUE(pumpUntil([&] { return (number = platform::backend::realDesktop()->modelWindow(window)).has_value(); }));
    auto modelTitle = [&] {
        auto state = platform::headless::HeadlessDesktop::shared().window(*number);
        return state ? state->title : std::string("(no window)");
    };
    const std::string megabyte(1 << 20, 'a');
    std::string accents;
    for (int i = 0; i < (1 << 19); ++i) {
        accents += "\xC3\xA9";  // é
    }
    struct Case {
        const char* what;
        const char* netType;  // _NET_WM_NAME's type; none: deleted
        std::string netName;
        const char* oldType;  // WM_NAME's
        std::string oldName;
        std::function<bool(const std::string&)> want;
    };
    const Case cases[] = {
        {"Latin-1 WM_NAME", nullptr, "", "STRING", "Caf\xE9 cr\xE8me \xBD",
         [](const std::string& t) { return t == "Caf\xC3\xA9 cr\xC3\xA8me \xC2\xBD"; }},
        {"UTF-8 WM_NAME", nullptr, "", "UTF8_STRING", "Caf\xC3\xA9",
         [](const std::string& t) { return t == "Caf\xC3\xA9"; }},
        {"lines", "UTF8_STRING", "first line\nsecond\r\n\tthird\n", "STRING", "old",
         [](const std::string& t) { return t == "first line second third"; }},
        {"a megabyte", "UTF8_STRING", megabyte, "STRING", "old",
         [](const std::string& t) { return t.size() >= 1000 && t.size() <= 4096 && t.find_first_not_of('a') == std::string::npos; }},
        {"a megabyte of two-byte letters", "UTF8_STRING", accents, "STRING", "old",
         [](const std::string& t) {
             return t.size() >= 1000 && t.size() <= 4096 && t.size() % 2 == 0 && t.substr(t.size() - 2) == "\xC3\xA9";
         }},
    };
    X11HostileConnection test(x.display());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test.setText(window, "WM_NAME", c.oldType, c.oldName);
        test.setText(window, "_NET_WM_NAME", c.netType, c.netName);
        EXPECT_TRUE(pumpUntil([&] { return c.want(modelTitle()); })) << modelTitle().substr(0, 200);
    }
}

TEST(X11SessionStartTest, AWindowManagerStartedAMomentLaterIsWaitedForABoundedTime) {
    dispatch::DeterministicScope scope;
    testing::XvfbDesktop x(2, false);
    auto options = [&](std::chrono::milliseconds wait) {
        platform::backend::StartOptions start{x.display(), [](const std::string&) {}};
        start.windowManagerWait = wait;
        return start;
    };
    // None comes: said so once the wait is over.
    EXPECT_EQ(platform::backend::start(platform::backend::Kind::x11, options(std::chrono::milliseconds(300))),
              "No EWMH window manager runs on the X server");

    // One comes while the program waits: the program starts.
    auto started = std::async(std::launch::async, [&] {
        return platform::backend::start(platform::backend::Kind::x11, options(std::chrono::seconds(60)));
    });
    x.startWindowManager();
    ASSERT_EQ(started.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(started.get(), "");
    EXPECT_NE(platform::backend::realDesktop(), nullptr);
    platform::backend::stop();
}

TEST(X11SessionStartTest, TheCheckWindowLeftByAWindowManagerThatEndedIsNotTakenForOneThatRuns) {
    dispatch::DeterministicScope scope;
    testing::XvfbDesktop x(2, false);
    X11HostileConnection test(x.display());
    ASSERT_NE(test.screen, nullptr);
    const std::uint32_t root = test.screen->root;
    auto start = [&] {
        platform::backend::StartOptions options{x.display(), [](const std::string&) {}};
        options.windowManagerWait = std::chrono::milliseconds(300);
        return platform::backend::start(platform::backend::Kind::x11, options);
    };
    const std::string none = "No EWMH window manager runs on the X server";
    struct Case {
        const char* what;
        // Makes the window the root's _NET_SUPPORTING_WM_CHECK names.
        std::function<std::uint32_t()> check;
        std::string want;
    };
    const Case cases[] = {
        {"a window that is gone",
         [&] {
             const std::uint32_t window = test.showWindow(10, 10, 0);
             test.setWindow(window, "_NET_SUPPORTING_WM_CHECK", window);
             xcb_destroy_window(test.connection, window);
             return window;
         },
         none},
        {"a window that names nothing", [&] { return test.showWindow(10, 10, 0); }, none},
        {"a window that names another",
         [&] {
             const std::uint32_t window = test.showWindow(10, 10, 0);
             test.setWindow(window, "_NET_SUPPORTING_WM_CHECK", root);
             return window;
         },
         none},
        {"a window that names itself",
         [&] {
             const std::uint32_t window = test.showWindow(10, 10, 0);
             test.setWindow(window, "_NET_SUPPORTING_WM_CHECK", window);
             return window;
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test.setWindow(root, "_NET_SUPPORTING_WM_CHECK", c.check());
        EXPECT_EQ(start(), c.want);
        platform::backend::stop();
    }

    // Left behind, it does not end the wait for a window manager that comes.
    const std::uint32_t gone = test.showWindow(10, 10, 0);
    test.setWindow(root, "_NET_SUPPORTING_WM_CHECK", gone);
    xcb_destroy_window(test.connection, gone);
    xcb_flush(test.connection);
    auto started = std::async(std::launch::async, [&] {
        platform::backend::StartOptions options{x.display(), [](const std::string&) {}};
        options.windowManagerWait = std::chrono::seconds(60);
        return platform::backend::start(platform::backend::Kind::x11, options);
    });
    x.startWindowManager();
    ASSERT_EQ(started.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(started.get(), "");
    platform::backend::stop();
}

TEST(X11ClientOwnersTest, WindowsWithoutAProcessBelongToTheXClientThatMadeThemWhateverTheServersClientLimit) {
    dispatch::DeterministicScope scope;
    // More clients allowed: fewer bits of a resource id for each client's own.
    testing::XvfbDesktop x(2, true, {"-maxclients", "1024"});
    ASSERT_EQ(platform::backend::start(platform::backend::Kind::x11, {x.display(), [](const std::string&) {}}), "");
    std::vector<std::unique_ptr<X11HostileConnection>> programs;
    std::vector<std::uint32_t> windows;
    for (int index = 0; index < 4; ++index) {
        programs.push_back(std::make_unique<X11HostileConnection>(x.display()));
        const std::uint32_t window = programs.back()->showWindow(200, 100, 0xFFFFFF, true);
        programs.back()->setText(window, "WM_NAME", "STRING", "Program " + std::to_string(index));
        windows.push_back(window);
    }
    std::set<platform::Pid> owners;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        platform::backend::realDesktop()->processEvents(std::chrono::milliseconds(20));
        dispatch::runUntilIdle();
        owners.clear();
        bool all = true;
        for (std::uint32_t window : windows) {
            auto number = platform::backend::realDesktop()->modelWindow(window);
            auto state = number ? platform::headless::HeadlessDesktop::shared().window(*number) : std::nullopt;
            all = all && state.has_value();
            if (state) {
                owners.insert(state->pid);
            }
        }
        if (all) {
            break;
        }
    }
    EXPECT_EQ(owners.size(), 4u) << "four programs, four applications";
    platform::backend::stop();
}

TEST(X11SessionStartTest, TheWindowManagersStackingIsTheFirstOrderOfUse) {
    dispatch::DeterministicScope scope;
    testing::XvfbDesktop x;
    std::vector<std::uint32_t> windows;
    for (const char* title : {"Stack A", "Stack B", "Stack C"}) {
        x.spawn({testing::testClientPath(), title, title});
        std::optional<std::uint32_t> window;
        ASSERT_TRUE(x.waitUntil([&] { return (window = x.clientTitled(title)).has_value(); },
                                std::chrono::seconds(10)));
        windows.push_back(*window);
    }
    // Used last: B, then A; C, opened last, is behind both.
    for (std::size_t index : {std::size_t(0), std::size_t(1)}) {
        x.requestActive(windows[index]);
        ASSERT_TRUE(x.waitUntil([&] { return x.activeWindow() == windows[index]; }, std::chrono::seconds(10)));
    }
    ASSERT_EQ(platform::backend::start(platform::backend::Kind::x11, {x.display(), [](const std::string&) {}}), "");
    std::vector<std::string> order;
    for (const auto& window : platform::headless::HeadlessDesktop::shared().windows()) {
        if (window.title.rfind("Stack ", 0) == 0) {
            order.push_back(window.title);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Stack B", "Stack A", "Stack C"}));
    platform::backend::stop();
}

class X11HostileDesktopsTest : public testing::X11BackendTest {};

// Any client can write the root's count of desktops, the desktop shown and a window's desktop.
// Each desktop is a space on every display: the count followed is bounded, and the bound is said
// once in the log, however often it is met.
TEST_F(X11HostileDesktopsTest, AnyCountOfDesktopsIsFollowedUpToABoundThatIsSaidOnceInTheLog) {
    X11HostileConnection test(x.display());
    ASSERT_NE(test.screen, nullptr);
    x.spawn({testing::testClientPath(), "Desks", "Desks Window"});
    const std::uint32_t window = client("Desks Window");
    std::optional<platform::WindowNumber> number;
    ASSERT_TRUE(pumpUntil(
        [&] { return (number = platform::backend::realDesktop()->modelWindow(window)).has_value(); }));
    platform::clearRecentSystemLogEntries();
    auto& model = platform::headless::HeadlessDesktop::shared();
    auto spaces = [&] {
        auto identifiers = model.displayIdentifiers();
        return identifiers.size() == 1 ? model.spaces(identifiers.front())
                                       : std::vector<platform::headless::SpaceID>{};
    };

    const std::uint32_t bound = platform::x11::X11Desktop::kMaxDesktops;
    struct Case {
        std::uint32_t named;
        std::size_t followed;
    };
    for (const Case& c : {Case{bound + 1, bound}, Case{3, 3}, Case{0xFFFFFFFFu, bound}, Case{0, 1},
                          Case{0xFFFFFFFEu, bound}}) {
        test.setCardinal(test.screen->root, "_NET_NUMBER_OF_DESKTOPS", c.named);
        ASSERT_TRUE(pumpUntil([&] { return spaces().size() == c.followed; }))
            << c.named << " named, " << spaces().size() << " spaces";
    }
    std::size_t said = 0;
    for (const auto& entry : platform::recentSystemLogEntries()) {
        said += entry.message.find("_NET_NUMBER_OF_DESKTOPS") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(said, 1u);

    // A desktop shown or a window's desktop beyond them all: the window stays on a space there is,
    // the display shows one of its own.
    test.setCardinal(test.screen->root, "_NET_CURRENT_DESKTOP", 0xFFFFFFFDu);
    test.setCardinal(window, "_NET_WM_DESKTOP", 0xFFFFFFFDu);
    test.setText(window, "_NET_WM_NAME", "UTF8_STRING", "Desks Window seen");
    ASSERT_TRUE(pumpUntil(
        [&] { return model.window(*number) && model.window(*number)->title == "Desks Window seen"; }));
    const auto shown = spaces();
    const auto placed = model.window(*number)->spaces;
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NE(std::find(shown.begin(), shown.end(), placed.front()), shown.end()) << placed.front();
    const auto current = model.currentSpace(model.displayIdentifiers().front());
    EXPECT_NE(std::find(shown.begin(), shown.end(), current), shown.end()) << current;
}

class X11RaiseTest : public testing::X11BackendTest {};

TEST_F(X11RaiseTest, AWindowRaisedWithItsApplicationBeforeTheDesktopReportsItIsTheOneThatComesForward) {
    x.spawn({testing::testClientPath(), "One", "One A", "One B"});
    const std::uint32_t a = client("One A");
    const std::uint32_t b = client("One B");
    auto* real = platform::backend::realDesktop();
    std::optional<platform::WindowNumber> numberA, numberB;
    x.requestActive(b);
    ASSERT_TRUE(pumpUntil([&] {
        numberA = real->modelWindow(a);
        numberB = real->modelWindow(b);
        auto state = numberB ? platform::headless::HeadlessDesktop::shared().window(*numberB) : std::nullopt;
        return numberA && state &&
               platform::headless::HeadlessDesktop::shared().focusedWindow(state->pid) == numberB;
    }));
    const platform::Pid pid = platform::headless::HeadlessDesktop::shared().window(*numberA)->pid;

    // As the switcher raises a window: the window, then its application, with nothing read from the
    // server in between (as while it takes in many windows).
    ASSERT_TRUE(real->raiseWindow(*numberA));
    ASSERT_TRUE(real->activateApplication(pid));
    // The window manager has handled both requests once it has handled a later one.
    ASSERT_EQ(x.run({"xdotool", "set_num_desktops", "3"}), 0);
    ASSERT_TRUE(x.waitUntil([&] { return x.numberOfDesktops() == 3u; }, deadline));
    EXPECT_EQ(x.activeWindow(), a);
}

}  // namespace
}  // namespace velmar
