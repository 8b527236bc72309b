#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Graphics/Bitmap.h"
#include "Support/Base/Testing/TemporaryFolder.h"

struct xcb_connection_t;

namespace velmar::testing {

// A rectangle of the root window, in pixels from its top left.
struct RootRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool contains(const RootRect& other) const {
        return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
    }
    bool operator==(const RootRect&) const = default;
};
std::string describe(const RootRect& rect);

// Whether a picture shows something: more than one colour.
bool showsSomething(const platform::Bitmap& picture);

// What a window is waited for to show before a person acts on it (XvfbDesktop::settledOnTop).
struct Settled {
    // The window manager names it active and it holds the keyboard focus.
    bool focused = true;
    // What its picture shows once it is drawn: more than one colour when unset.
    std::function<bool(const platform::Bitmap& picture)> drawn;
};

// A private X desktop for one test: its own Xvfb on a free display number (chosen by the server,
// -displayfd; the first free one of VELMAR_XVFB_DISPLAYS="100-199" when that is set), openbox as
// the window manager with a configuration of its own, and the clients the
// test starts. Children get DISPLAY set to it and never see the user's display or authority. Every
// child runs in a process group of its own, killed when the desktop is destroyed, whatever happened.
//
// Throws std::runtime_error with a clear message when Xvfb or openbox is missing or does not start.
class XvfbDesktop {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds startTimeout{20};
    // Xvfb compiles its keymap before it reports its display. On a machine short of memory, with the
    // pages of every program it runs reclaimed, that alone has taken over 20 s, so this one wait is
    // longer than the others.
    static constexpr std::chrono::seconds serverStartTimeout{60};

    // Without a window manager the server runs alone (as a session without EWMH would).
    // `serverOptions` are added to Xvfb's command line (-maxclients 1024...).
    explicit XvfbDesktop(int desktops = 2, bool windowManager = true,
                         const std::vector<std::string>& serverOptions = {});
    ~XvfbDesktop();
    XvfbDesktop(const XvfbDesktop&) = delete;
    XvfbDesktop& operator=(const XvfbDesktop&) = delete;

    // ":N"
    const std::string& display() const { return display_; }
    // What children see: the desktop's DISPLAY, a HOME of its own, no other display or authority.
    const std::vector<std::string>& environmentEntries() const { return environment_; }

    // Starts a program in the desktop; returns its process identifier (its own process group).
    pid_t spawn(const std::vector<std::string>& arguments);
    // Runs a program in the desktop and waits for it; returns its exit status (-1 when it did not
    // exit normally).
    int run(const std::vector<std::string>& arguments);
    // Ends a child's process group and reaps it.
    void kill(pid_t child);
    // As a machine too busy to run a client for a while: the child's process group stops (returns
    // once it has), and goes on again. The server keeps what it sends the child meanwhile.
    void pause(pid_t child);
    void resume(pid_t child);
    // Ends every child, the server last.
    void killAll();
    // Starts openbox on a desktop made without a window manager, as a session starts it alongside
    // its other programs; returns once it manages windows (throws when it does not).
    void startWindowManager(int desktops = 2);
    // As `openbox --restart` asks it: the window manager lets every window go and a new one takes
    // them up again. Returns once the new one has announced itself (_NET_SUPPORTING_WM_CHECK set
    // anew) and lists every client listed before; false when that has not happened in `timeout`.
    // `meanwhile` runs at every look, so that a program under test can follow the restart as it
    // happens rather than only its outcome.
    bool restartWindowManager(std::chrono::milliseconds timeout, const std::function<void()>& meanwhile = {});
    // As `openbox --exit` asks it: the window manager lets every window go and ends. Returns once
    // it has gone (its check window with it) and lists no client; false when not within `timeout`.
    bool stopWindowManager(std::chrono::milliseconds timeout);

    // The window manager's process (0 without one).
    pid_t windowManagerPid() const { return windowManager_; }

    // As a machine too busy to run the window manager for a while: its process stops, and the
    // requests that wait for it (maps, moves, activations) stay unanswered until it goes on.
    void pauseWindowManager();
    void resumeWindowManager();

    // As the user's tools do it: a new _NET_WM_NAME for a window, and a request (as a pager) to
    // make a window active. Sent at once, without waiting for the result.
    void setTitle(std::uint32_t window, const std::string& title);
    void requestActive(std::uint32_t window);
    // As an application does it: a new _NET_WM_ICON of one square image of that size and colour
    // (0xAARRGGBB), and WM_HINTS that ask for attention (the urgency flag only, no icon).
    void setIcon(std::uint32_t window, int size, std::uint32_t argb);
    void setUrgent(std::uint32_t window);

    // Root-window properties, read now.
    std::optional<std::uint32_t> activeWindow();
    std::optional<std::uint32_t> currentDesktop();
    std::optional<std::uint32_t> numberOfDesktops();
    // The managed clients (_NET_CLIENT_LIST), read now.
    std::vector<std::uint32_t> clientList();
    // The managed client with this title (_NET_WM_NAME), if any.
    std::optional<std::uint32_t> clientTitled(const std::string& title);

    // For failure messages: which children still run, and the top-level windows of the server.
    std::string diagnosis();

    // A system tray as a desktop has one: `trayer`, a panel at an edge of the screen ("top" or
    // "bottom") that reserves its strip of the screen, owns the tray selection and embeds icons.
    // Returns once it owns the selection and the window manager's work area leaves its strip out.
    // Throws std::runtime_error when trayer is missing or does not come up.
    void startTray(const std::string& edge = "bottom");
    // A compositing manager as a desktop may run one: `xcompmgr`, which redirects every window and
    // composes the screen from their off-screen copies. Returns once it owns _NET_WM_CM_S0 and has
    // redirected every viewable window. The screen shows them again a moment later, when it has
    // composed it: from their redirection until then the server shows the root's background
    // there, and a test that needs what the screen shows waits for the pixels it expects.
    // Throws std::runtime_error when xcompmgr is missing or does not come up.
    void startCompositor();
    // Whether a compositing manager keeps the viewable window's contents off the screen, in a
    // pixmap of its own.
    bool redirected(std::uint32_t window);
    // The trayer panel's place on the root window, while it is mapped.
    std::optional<RootRect> trayPlace();

    // The whole screen (root size) and the window manager's work area of the current desktop.
    RootRect screenRect();
    RootRect workArea();
    // A window's place on the root window: its own rectangle, and with the window manager's frame
    // around it (its _NET_FRAME_EXTENTS) for a managed client.
    RootRect placeOf(std::uint32_t window);
    RootRect framedPlaceOf(std::uint32_t window);
    // Whether a window is mapped and viewable.
    bool viewable(std::uint32_t window);

    // What a person waits for before acting on a window, seen in one look (for a wait): the window
    // is viewable; the window manager has done everything asked of it until now (a move or raise
    // of the window still to come would be done) and the window is where it was before that; no
    // other window covers any part of it; and it is `expected` (focused, drawn). Its place on the
    // root when all of that holds; else, in `unsettled` when given, what did not hold (for a
    // failure message).
    std::optional<RootRect> settledOnTop(std::uint32_t window,
                                         const Settled& expected = {},
                                         std::string* unsettled = nullptr);
    // Whether the window manager has handled everything the server sent it before this call (it
    // answers a request of the desktop's own within `timeout`); true without a window manager.
    bool windowManagerCaughtUp(std::chrono::milliseconds timeout);
    // The topmost window that covers part of `window` on the screen (another top-level window
    // stacked above the one that holds it); nothing when none does.
    std::optional<std::uint32_t> windowAbove(std::uint32_t window);

    // The X server's pixmap memory held for the clients of a process (X-Resource): their pixmaps,
    // and the off-screen copies of their windows while any client redirects them (the server counts
    // a window's copy with the window's owner, not with the client that asked for it). Nothing when
    // the server cannot say.
    std::optional<std::uint64_t> pixmapBytesOf(pid_t process);

    // The pixels of a rectangle of the screen (0xFFRRGGBB), and the whole screen.
    platform::Bitmap capture(const RootRect& rect);
    platform::Bitmap captureScreen();
    // Writes the screen to `<folder>/<name>.png` for a person to look at; the path written.
    std::string saveScreenshot(const std::string& folder, const std::string& name);

    // The server's atom of that name (made when missing); atoms are the same on every connection.
    std::uint32_t atom(const char* name);

    // Waits until `condition` holds, reading the X server's events in between (root and watched
    // windows' property changes); false when the deadline passes first.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // The display numbers VELMAR_XVFB_DISPLAYS allows ("100-199", or one number); nothing when it
    // is unset. Throws std::runtime_error when it is neither.
    struct DisplayRange {
        int first = 0;
        int last = 0;
    };
    static std::optional<DisplayRange> displayRangeFromEnvironment();

private:
    // Starts Xvfb (on `display`, else on the lowest free one); the display number it reports. Empty
    // when the display asked for was taken; throws when the server does not start.
    std::string startServer(const std::string& xvfb,
                            std::optional<int> display,
                            const std::vector<std::string>& serverOptions);
    // SIGTERM, then SIGKILL if the server has not ended within a few seconds; reaps it.
    // (killAll then removes a killed server's socket and lock.)
    void endServer(pid_t server);
    std::optional<std::uint32_t> rootCardinal(const char* name);
    // Every event read is noted here before it is dropped.
    void note(const void* event);
    // Reads every event the server has sent so far.
    void readEvents();
    // Whether the server answers a round trip within `wait` (the events read meanwhile are noted).
    bool serverAnswersWithin(std::chrono::milliseconds wait);
    std::optional<std::uint32_t> trayOwner();
    bool rootHas(const char* name);
    std::vector<char*> environment();

    base::testing::TemporaryFolder homeFolder_;  // removed after the children are gone
    std::string home_ = homeFolder_.path().string();
    std::string display_;
    std::vector<std::string> environment_;
    std::vector<pid_t> children_;
    pid_t windowManager_ = 0;
    pid_t server_ = 0;
    int serverDisplay_ = -1;
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::optional<std::uint32_t> trayWindow_;
    // An unmapped window of the desktop's own whose frame extents the window manager is asked for,
    // to tell when it has caught up.
    std::uint32_t catchUpWindow_ = 0;
    // How many times each root property has been given a value, as far as events have been read.
    std::map<std::uint32_t, int> rootPropertySets_;
};

// The program that opens test windows (velmar-x11-client).
std::string testClientPath();

}  // namespace velmar::testing
