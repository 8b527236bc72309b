// How the X11 desktop takes in the window manager's client list. No window manager runs here: the
// test names the clients on the root window as an EWMH window manager would, so that it decides
// exactly what each reading of the list finds (the order, windows named only for a moment, the
// same list again) while the windows themselves are real.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Application/Testing/X11/XvfbDesktop.h"
#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Headless/HeadlessDesktop.h"
#include "Platform/X11/X11Desktop.h"
#include "Platform/X11/X11Monitors.h"
#include "Support/Dispatch/Deterministic.h"

namespace velmar {
namespace {

using namespace std::chrono_literals;
namespace backend = platform::backend;
using platform::headless::HeadlessDesktop;

constexpr std::chrono::milliseconds kListDeadline = 20s;

// What a test window carries, and what the model must show of it.
struct ListedWindowKind {
    const char* what;
    bool netWmName;           // the title as _NET_WM_NAME, else as a Latin-1 WM_NAME
    const char* type;         // _NET_WM_WINDOW_TYPE_..., or none
    bool hidden;              // _NET_WM_STATE_HIDDEN
    bool transient;           // WM_TRANSIENT_FOR another window
    std::uint32_t desktop;    // _NET_WM_DESKTOP; kNoDesktop: none (the shown one, 0)
    std::uint32_t pid;        // _NET_WM_PID; 0: none (the X client that made it)
    const char* subrole;      // what the model is told
};
constexpr std::uint32_t kNoDesktop = 0xFFFFFFFEu;
constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFFu;
constexpr std::uint32_t kListedPid = 4242;

const ListedWindowKind kListedKinds[] = {
    {"plain", true, nullptr, false, false, kNoDesktop, 0, "AXStandardWindow"},
    {"Latin-1 WM_NAME only", false, nullptr, false, false, 1, 0, "AXStandardWindow"},
    {"hidden dialog", true, "_NET_WM_WINDOW_TYPE_DIALOG", true, false, 0, kListedPid, "AXDialog"},
    {"transient without a type", true, nullptr, false, true, kEveryDesktop, kListedPid, "AXDialog"},
    {"utility on desktop 1", false, "_NET_WM_WINDOW_TYPE_UTILITY", false, false, 1, 0, "AXFloatingWindow"},
};

class X11ClientListTest : public ::testing::Test {
protected:
    X11ClientListTest() {
        connection = xcb_connect(x.display().c_str(), nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            throw std::runtime_error("cannot connect to " + x.display());
        }
        screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        // A window manager that runs, with two desktops, the first shown.
        const std::uint32_t two = 2;
        const std::uint32_t first = 0;
        setRoot("_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, {screen->root});
        setRoot("_NET_NUMBER_OF_DESKTOPS", XCB_ATOM_CARDINAL, {two});
        setRoot("_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL, {first});
        listClients({});
        // The window that marks how far the program has read: its title, set last, is seen last.
        marker = makeWindow(0, 0);
    }
    ~X11ClientListTest() override {
        backend::stop();
        xcb_disconnect(connection);
    }

    // Returns once the server has applied it (and everything asked before): the program, on a
    // connection of its own, may look at once.
    void setRoot(const char* property, xcb_atom_t type, const std::vector<std::uint32_t>& values) {
        setValues(screen->root, property, type, values);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    void listClients(const std::vector<std::uint32_t>& clients) { setRoot("_NET_CLIENT_LIST", XCB_ATOM_WINDOW, clients); }
    void setText(std::uint32_t window, const char* property, xcb_atom_t type, const std::string& text) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, x.atom(property), type, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
    }
    void setValues(std::uint32_t window, const char* property, xcb_atom_t type, const std::vector<std::uint32_t>& values) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, x.atom(property), type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
    }

    static std::string titleOf(std::size_t index) { return "Fen\xC3\xAAtre " + std::to_string(index); }

    // A mapped window of `kListedKinds[index % ...]`, titled titleOf(index).
    std::uint32_t makeWindow(std::size_t index, int x0) {
        const ListedWindowKind& kind = kListedKinds[index % std::size(kListedKinds)];
        const std::uint32_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, static_cast<std::int16_t>(x0), 10, 120,
                          80, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const std::string title = titleOf(index);
        if (kind.netWmName) {
            setText(window, "_NET_WM_NAME", x.atom("UTF8_STRING"), title);
        } else {
            setText(window, "WM_NAME", XCB_ATOM_STRING, "Fen\xEAtre " + std::to_string(index));  // Latin-1
        }
        if (kind.type != nullptr) {
            setValues(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, {x.atom(kind.type)});
        }
        if (kind.hidden) {
            setValues(window, "_NET_WM_STATE", XCB_ATOM_ATOM, {x.atom("_NET_WM_STATE_HIDDEN")});
        }
        if (kind.transient) {
            setValues(window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW, {marker});
        }
        if (kind.desktop != kNoDesktop) {
            setValues(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {kind.desktop});
        }
        if (kind.pid != 0) {
            setValues(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {kind.pid});
            setText(window, "WM_CLASS", XCB_ATOM_STRING, std::string("listed\0Listed\0", 14));
        }
        xcb_map_window(connection, window);
        xcb_flush(connection);
        return window;
    }

    void start() {
        ASSERT_EQ(backend::start(backend::Kind::x11, {x.display(), [](const std::string&) {}}), "");
    }
    // Applies what the server reports until `condition` holds, virtual time held.
    bool pumpUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + kListDeadline;
        while (true) {
            dispatch::runUntilIdle();
            if (condition()) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            backend::realDesktop()->processEvents(20ms);
        }
    }
    std::optional<platform::headless::WindowState> modelOf(std::uint32_t window) {
        auto number = backend::realDesktop()->modelWindow(window);
        return number ? HeadlessDesktop::shared().window(*number) : std::nullopt;
    }
    // Once this returns, the program has applied everything the server reported before it.
    bool catchUp() {
        const std::string title = "mark " + std::to_string(++marks);
        setText(marker, "_NET_WM_NAME", x.atom("UTF8_STRING"), title);
        xcb_flush(connection);
        return pumpUntil([&] {
            auto state = modelOf(marker);
            return state && state->title == title;
        });
    }

    // Every window of `windows` is in the model as it was made, and they came in the order given.
    void expectTakenInOrder(const std::vector<std::uint32_t>& windows, const std::vector<std::size_t>& indices) {
        platform::WindowNumber previous = 0;
        for (std::size_t at = 0; at < windows.size(); ++at) {
            const std::size_t index = indices[at];
            const ListedWindowKind& kind = kListedKinds[index % std::size(kListedKinds)];
            SCOPED_TRACE(titleOf(index) + " (" + kind.what + ")");
            auto state = modelOf(windows[at]);
            ASSERT_TRUE(state.has_value());
            EXPECT_GT(state->number, previous) << "taken in out of the list's order";
            previous = state->number;
            EXPECT_EQ(state->title, titleOf(index));
            EXPECT_EQ(state->subrole.value_or("none"), kind.subrole);
            EXPECT_EQ(state->minimized, kind.hidden);
            if (kind.desktop == kEveryDesktop) {
                EXPECT_TRUE(state->allSpaces);
            } else {
                const std::uint32_t desktop = kind.desktop == kNoDesktop ? 0 : kind.desktop;
                EXPECT_EQ(state->spaces, (std::vector<platform::headless::SpaceID>{platform::x11::X11Monitors::space(0, desktop)}));
            }
            if (kind.pid != 0) {
                EXPECT_EQ(state->pid, static_cast<platform::Pid>(kListedPid));
            } else {
                EXPECT_EQ(state->pid, modelOf(marker)->pid) << "not with the other windows of the X client";
            }
        }
        auto listed = HeadlessDesktop::shared().application(kListedPid);
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(listed->identity->localizedName.value_or(""), "Listed");
    }

    // The model's windows front to back and its applications: what a re-reading must not change.
    static std::vector<std::pair<platform::WindowNumber, platform::Pid>> modelShape() {
        std::vector<std::pair<platform::WindowNumber, platform::Pid>> shape;
        for (const auto& window : HeadlessDesktop::shared().windows()) {
            shape.emplace_back(window.number, window.pid);
        }
        for (const auto& application : HeadlessDesktop::shared().applications()) {
            shape.emplace_back(0, application.pid());
        }
        return shape;
    }

    testing::XvfbDesktop x{1, false};
    dispatch::DeterministicScope scope;
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    std::uint32_t marker = 0;
    int marks = 0;
};

// A list order unlike the windows' own (their X ids grow as they are made).
std::vector<std::size_t> scrambled(std::size_t first, std::size_t count) {
    std::vector<std::size_t> order;
    for (std::size_t step = 0; step < count; ++step) {
        order.push_back(first + (step * 7 + 3) % count);  // 7 is prime to every count used here
    }
    return order;
}

// More windows at once than are read together, at the start and while the program runs.
TEST_F(X11ClientListTest, WindowsListedTogetherComeInTheListsOrderEachWithWhatItCarries) {
    constexpr std::size_t kAtStart = 600;
    constexpr std::size_t kArriving = 530;
    std::vector<std::uint32_t> made;
    for (std::size_t index = 0; index < kAtStart + kArriving; ++index) {
        made.push_back(makeWindow(index, static_cast<int>(index % 50)));
    }
    auto listOf = [&](const std::vector<std::size_t>& indices) {
        std::vector<std::uint32_t> windows{marker};
        for (std::size_t index : indices) {
            windows.push_back(made[index]);
        }
        return windows;
    };
    const std::vector<std::size_t> atStart = scrambled(0, kAtStart);
    listClients(listOf(atStart));
    start();
    std::vector<std::uint32_t> windows = listOf(atStart);
    windows.erase(windows.begin());
    expectTakenInOrder(windows, atStart);

    // Arriving while the program runs: appended, in an order of their own.
    std::vector<std::size_t> all = atStart;
    const std::vector<std::size_t> arriving = scrambled(kAtStart, kArriving);
    all.insert(all.end(), arriving.begin(), arriving.end());
    listClients(listOf(all));
    ASSERT_TRUE(catchUp());
    std::vector<std::uint32_t> arrived;
    for (std::size_t index : arriving) {
        arrived.push_back(made[index]);
    }
    expectTakenInOrder(arrived, arriving);
    EXPECT_EQ(HeadlessDesktop::shared().windows().size(), 1 + kAtStart + kArriving);

    // Changes of many windows at once (their reads go together too): each window gets its own.
    for (std::size_t index = 0; index < made.size(); ++index) {
        setText(made[index], "_NET_WM_NAME", x.atom("UTF8_STRING"), "Renamed " + std::to_string(index));
        setValues(made[index], "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL, {static_cast<std::uint32_t>(index % 2)});
    }
    ASSERT_TRUE(catchUp());
    for (std::size_t index = 0; index < made.size(); ++index) {
        auto state = modelOf(made[index]);
        ASSERT_TRUE(state.has_value()) << index;
        EXPECT_EQ(state->title, "Renamed " + std::to_string(index));
        EXPECT_EQ(state->spaces, (std::vector<platform::headless::SpaceID>{
                                     platform::x11::X11Monitors::space(0, static_cast<std::uint32_t>(index % 2))}))
            << index;
    }
}

TEST_F(X11ClientListTest, TheSameListReadAgainChangesNothingAndAWindowListedOnlyBetweenTwoReadingsIsNotTakenIn) {
    std::vector<std::uint32_t> windows{marker};
    for (std::size_t index = 0; index < 5; ++index) {
        windows.push_back(makeWindow(index, 0));
    }
    listClients(windows);
    start();
    ASSERT_TRUE(catchUp());
    const auto shape = modelShape();

    for (int round = 0; round < 20; ++round) {
        listClients(windows);
        ASSERT_TRUE(catchUp());
        ASSERT_EQ(modelShape(), shape) << "round " << round;
    }

    // Named and no longer named (and withdrawn) before the program reads the list again.
    const std::uint32_t passing = makeWindow(5, 0);
    std::vector<std::uint32_t> with = windows;
    with.push_back(passing);
    listClients(with);
    xcb_unmap_window(connection, passing);
    listClients(windows);
    ASSERT_TRUE(catchUp());
    EXPECT_FALSE(backend::realDesktop()->modelWindow(passing).has_value());
    EXPECT_EQ(modelShape(), shape);

    // A window named twice is one window.
    const std::uint32_t twice = makeWindow(6, 0);
    with = windows;
    with.push_back(twice);
    with.push_back(twice);
    listClients(with);
    ASSERT_TRUE(catchUp());
    ASSERT_TRUE(modelOf(twice).has_value());
    EXPECT_EQ(HeadlessDesktop::shared().windows().size(), windows.size() + 1);
}

// A window manager that stops lets its windows go: they stay for a grace while it may come back.
// One that its client withdraws or destroys meanwhile goes at once; one that the window manager
// moves (reparents, which unmaps and maps it again) stays.
TEST_F(X11ClientListTest, AWindowInItsGraceGoesAtOnceWhenItsClientWithdrawsItAndStaysWhenItIsOnlyReparented) {
    const std::uint32_t withdrawn = makeWindow(0, 0);
    const std::uint32_t destroyed = makeWindow(1, 0);
    const std::uint32_t moved = makeWindow(2, 0);
    const std::uint32_t frame = makeWindow(3, 200);
    listClients({marker, withdrawn, destroyed, moved});
    start();
    ASSERT_TRUE(catchUp());
    const auto movedNumber = backend::realDesktop()->modelWindow(moved);
    ASSERT_TRUE(movedNumber.has_value());

    listClients({marker});
    ASSERT_TRUE(catchUp());
    for (std::uint32_t window : {withdrawn, destroyed, moved}) {
        ASSERT_TRUE(modelOf(window).has_value()) << window << " did not get its grace";
    }

    xcb_reparent_window(connection, moved, frame, 0, 0);
    xcb_reparent_window(connection, moved, screen->root, 0, 0);
    xcb_unmap_window(connection, withdrawn);
    xcb_destroy_window(connection, destroyed);
    ASSERT_TRUE(catchUp());
    EXPECT_FALSE(modelOf(withdrawn).has_value()) << "withdrawn, but kept until the grace ends";
    EXPECT_FALSE(modelOf(destroyed).has_value());
    EXPECT_EQ(backend::realDesktop()->modelWindow(moved), movedNumber);

    // Listed again, it keeps its place.
    listClients({marker, moved});
    ASSERT_TRUE(catchUp());
    dispatch::advance(platform::x11::X11Desktop::kUnmanagedGrace + dispatch::seconds(1));
    ASSERT_TRUE(catchUp());
    EXPECT_EQ(backend::realDesktop()->modelWindow(moved), movedNumber);
}

}  // namespace
}  // namespace velmar
