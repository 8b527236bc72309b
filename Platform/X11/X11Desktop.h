#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/X11/X11Icons.h"
#include "Platform/X11/X11Keyboard.h"
#include "Platform/X11/X11Monitors.h"
#include "Platform/X11/X11WindowImages.h"
#include "Platform/X11/X11WindowKinds.h"
#include "Support/Dispatch/Clock.h"

struct xcb_connection_t;

// The real desktop over an X server and an EWMH window manager. How the X desktop maps onto the
// platform's model of the desktop:
//
// - Windows are the window manager's managed clients (_NET_CLIENT_LIST); the model numbers them
//   itself and this class keeps both numbers.
// - Applications are the distinct processes that own clients (_NET_WM_PID). A client without one
//   belongs to the X client that made it (its resource-id base), given a process identifier above
//   the system's range. An application is launched into the model with its first client and
//   terminated with its last; its name is the class of WM_CLASS.
// - A window's title is _NET_WM_NAME (UTF-8), else WM_NAME. Its subrole comes from its EWMH type
//   and state (X11WindowKinds): a normal window is a standard window (a dialog when modal), a
//   dialog a dialog, a utility or toolbar window a floating window; docks, the desktop, menus,
//   tooltips, notifications, splash screens and windows that skip the task bar or the pager have
//   no standard subrole and no buttons, so the program's window filter leaves them out. A window
//   without a type is normal, or a dialog when it is transient for another. Changes of type,
//   state and transience are followed; a window that comes into or goes out of the list closes
//   and opens anew in the model, as the program looks at a window's kind when it first sees it.
//   Minimised is _NET_WM_STATE_HIDDEN.
// - A window that leaves the client list while it is still there and mapped has been let go by a
//   window manager that stops or restarts, not closed: it stays in the model, unchanged, for a
//   grace period (kUnmanagedGrace) and goes only if it is not listed again by then, so that a
//   restart of the window manager keeps every window and its place in the order of use. A window
//   destroyed or withdrawn (left unmapped) meanwhile goes at once, as does one that is gone or
//   unmapped when it leaves the list (closed or withdrawn by its client).
// - An application's icon is read with its first window (X11Icons): the window's _NET_WM_ICON,
//   its WM_HINTS icon pixmap, the icon of its desktop entry, else the model's placeholder. It is
//   kept for the application while it runs and read again only when a window of the application
//   changes its _NET_WM_ICON or the icon pixmap or mask its WM_HINTS name (not on other changes of
//   the hints, such as urgency): the application's icon is then what that window gives, and the
//   model announces it when the picture differs. A window that loses its icons leaves the
//   application's icon alone unless the icon came from that window (which then falls back to the
//   sources after its own). Changes in a burst are read
//   once, and reading happens where the desktop's events are applied (the event thread in a
//   session).
// - Displays are the RandR monitors (X11Monitors; the root window when there are none), each with
//   a space for every EWMH desktop, numbered from 1 in desktop order on the primary monitor; a
//   window's space is its desktop on the monitor that holds its centre, followed as it moves. A
//   window on every desktop (_NET_WM_DESKTOP 0xFFFFFFFF) is on all. A change of the monitors or of
//   the count of desktops changes the displays and spaces under the windows, which stay (a window
//   on a desktop that is no more goes to the last one). At most kMaxDesktops desktops are followed.
// - The pointer is read from the server when asked.
// - Focus is _NET_ACTIVE_WINDOW: when it names a client, that window is focused in the model (its
//   application activated, its space shown).
// - Changes are read from PropertyNotify events of the root window (client list, active window,
//   current desktop) and of each client (titles, state, desktop), and fed into the model, which
//   posts the accessibility and workspace notifications on the main run loop.
// - Raising: a _NET_CURRENT_DESKTOP request when the window's desktop is not shown, then a
//   _NET_ACTIVE_WINDOW request with source indication 2 (a pager), as the user's own tool asks.
// - There is no accessibility permission on X: the process is trusted.
// - Keys: the combinations the program claims are grabbed on the root window, and the keyboard
//   while one is held with modifiers (X11Keyboard); their events enter the model's keyboard.
// - Pictures of windows come from the Composite extension (X11WindowImages): a client is
//   redirected when its picture is asked for and while it keeps being asked for, so an obscured
//   window still gives its picture and an idle desktop costs the server no copies. A picture
//   taken before the window's client had drawn it is followed, once the client has, by the
//   window server's late-picture news (windowserver::latePictureReady).
// - A lost connection is reported once, through the handler given at connection.
namespace platform::x11 {

class X11Desktop final : public backend::RealDesktop {
public:
    using LostHandler = std::function<void(const std::string& message)>;

    // How long a window let go by the window manager stays while it may be managed again: a
    // restarting window manager lists the windows anew within a second or two.
    static constexpr std::chrono::seconds kUnmanagedGrace{5};
    // The desktops followed at most: any client can set the root's count, and each desktop is a
    // space on every display. Spaces are numbered per monitor within this many.
    static constexpr auto kMaxDesktops = static_cast<std::uint32_t>(X11Monitors::spacesPerMonitor);

    // Connects to `display` (DISPLAY when empty) and loads the desktop into the model.
    static std::shared_ptr<X11Desktop> connect(const std::string& display,
                                               LostHandler onLost,
                                               backend::CommandKey commandKey,
                                               std::chrono::milliseconds windowManagerWait,
                                               std::string& error);
    ~X11Desktop() override;

    bool raiseWindow(WindowNumber window) override;
    bool activateApplication(Pid pid) override;
    bool switchSpace(int steps) override;
    bool processEvents(std::chrono::milliseconds wait) override;
    void startEventThread() override;
    std::optional<std::uint32_t> nativeWindow(WindowNumber window) const override;
    std::optional<WindowNumber> modelWindow(std::uint32_t nativeWindow) const override;
    std::vector<events::KeyCombination> claimKeys(const std::vector<events::KeyCombination>& keys) override;
    bool takeKeyboard() override;
    void releaseKeyboard() override;
    std::optional<Bitmap> windowImage(WindowNumber window) override;
    std::optional<Point> pointerLocation() override;

private:
    struct Frame {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Frame&) const = default;
    };
    struct Client {
        Pid pid = 0;
        std::size_t monitor = 0;
        Frame frame;
        WindowNumber number = 0;
        std::string title;
        bool hidden = false;
        std::uint32_t desktop = 0;
        WindowKind kind;
        // The icon pixmap and mask its WM_HINTS name (none: 0), to tell their changes from others.
        std::pair<std::uint32_t, std::uint32_t> hintsIcon{0, 0};
    };
    // An application's icon and the window it was read from.
    struct ApplicationIcon {
        std::optional<Bitmap> icon;
        std::uint32_t window = 0;
    };
    struct Atoms;
    // Replies still to come of the reads of one window, sent together so that the window costs
    // about one round trip rather than one per property (defined with the reading code).
    struct TitleReads;
    struct KindReads;
    struct ClientReads;
    struct PlaceReads;
    struct ChangeReads;

    X11Desktop(xcb_connection_t* connection, int screen, LostHandler onLost, backend::CommandKey commandKey);
    bool load(std::string& error);
    // Whether an EWMH window manager runs, waiting for one to appear up to `wait`.
    bool waitForWindowManager(std::chrono::milliseconds wait);
    void handle(const void* event);  // one xcb event
    // The changes `handle` gathered rather than applied at once (client list, windows' properties
    // and places).
    void applyCoalesced();
    // A client's change to read when the gathered changes are applied (one of the k...Changed).
    void noteWindowChange(std::uint32_t window, unsigned change);
    void applyWindowChanges();
    ChangeReads requestChanges(std::uint32_t window, unsigned changes);
    void applyChanges(const ChangeReads& reads);
    bool checkConnection();

    std::vector<std::uint32_t> clientList();
    std::optional<std::uint32_t> cardinal(std::uint32_t window, std::uint32_t atom);
    TitleReads requestTitle(std::uint32_t window);
    std::string titleFrom(const TitleReads& reads);

    void syncClients();
    // Of the windows that left the client list, those that still exist and are mapped (let go by
    // the window manager, not closed by their client), asked of the server together.
    std::set<std::uint32_t> stillShown(const std::vector<std::uint32_t>& windows);
    // Drops the windows whose grace has run out and that are not listed again.
    void endGrace();
    // At the start: the model's windows in the window manager's stacking order.
    void takeStackingOrder();
    // Takes windows new to the list into the model, in the order given; their reads go to the
    // server together, a bounded number of windows at a time.
    void addClients(const std::vector<std::uint32_t>& windows);
    ClientReads requestClient(std::uint32_t window);
    void takeClient(const ClientReads& reads, std::uint32_t currentDesktop);
    // The application's icon goes with its last window.
    void removeClient(std::uint32_t window);
    // Each with what was read of the window.
    void syncTitle(std::uint32_t window, const std::string& now);
    void syncState(std::uint32_t window, const std::vector<std::uint32_t>& state);
    // After a change of type, state or transience.
    void syncKind(std::uint32_t window, const WindowKind& kind);
    // After a change of the window's _NET_WM_ICON or of the icon its WM_HINTS name.
    void syncIcon(std::uint32_t window);
    KindReads requestKind(std::uint32_t window);
    // `state`: the window's _NET_WM_STATE, read with the rest.
    WindowKind kindFrom(const KindReads& reads, const std::vector<std::uint32_t>& state);
    std::optional<Bitmap> readIcon(std::uint32_t window, const std::pair<std::string, std::string>& names);
    std::optional<Bitmap> readNetWmIcon(std::uint32_t window);
    std::optional<Bitmap> readHintsIcon(std::uint32_t window);
    void syncWindowDesktop(std::uint32_t window, std::optional<std::uint32_t> desktop);
    // `listRead`: the client list was read just before; an active window it does not name is not
    // looked for in it again. A window the window manager has made active since the last look
    // (`activated_`) is focused anew in the model even when the model names it focused already.
    void syncActive(bool listRead = false);
    void syncCurrentDesktop();
    void syncFrame(std::uint32_t window, std::optional<Frame> frame);
    PlaceReads requestPlace(std::uint32_t window);
    std::optional<Frame> placeFrom(const PlaceReads& reads);
    // The displays and their spaces from the monitors and the desktops, at the start and after a
    // change of either. The windows stay, with their numbers and so their place in the order of
    // use: each goes to its desktop's space on the monitor that now holds it (a window on a desktop
    // that is no more to the last desktop, as the window manager moves it).
    void installDisplays(bool watch);
    // _NET_NUMBER_OF_DESKTOPS, at least 1 and at most kMaxDesktops (said once in the log).
    std::uint32_t desktopCount();

    xcb_connection_t* connection_;
    int screen_;
    std::uint32_t root_ = 0;
    std::unique_ptr<Atoms> atoms_;
    LostHandler onLost_;
    backend::CommandKey commandKey_;
    std::chrono::milliseconds windowManagerWait_{0};
    // The window manager has named a window active (_NET_ACTIVE_WINDOW changed) since the model
    // last took the active window in.
    bool activated_ = false;
    // Per application, the window last asked to be raised until the window manager reports it active.
    std::map<Pid, WindowNumber> raising_;
    std::unique_ptr<X11Keyboard> keyboard_;
    std::unique_ptr<X11WindowImages> images_;
    std::unique_ptr<X11Monitors> monitors_;
    std::uint8_t randrEvent_ = 0;
    int rootWidth_ = 0;
    int rootHeight_ = 0;
    std::atomic<bool> lost_{false};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    // An unmapped window of our own: a message sent to it wakes the event thread to stop.
    std::uint32_t wakeWindow_ = 0;

    mutable std::recursive_mutex mutex_;  // the maps; events are applied one at a time
    std::map<std::uint32_t, Client> clients_;
    std::map<WindowNumber, std::uint32_t> byNumber_;
    std::map<Pid, int> clientsOfPid_;
    std::map<Pid, ApplicationIcon> icons_;
    // Windows let go by the window manager, kept in the model until the time given.
    std::map<std::uint32_t, dispatch::TimePoint> unmanaged_;
    // The client list as last taken in; while `listTaken_`, the clients are exactly its windows
    // and those in their grace, so that the same list read again changes nothing and is passed
    // over. (A client list changes with every window a client opens: thousands of times while
    // one opens thousands.)
    std::vector<std::uint32_t> lastListed_;
    bool listTaken_ = false;
    // The windows of the last list taken in, in window order, each once; and the same of a list
    // being taken in.
    std::vector<std::uint32_t> sortedLast_;
    std::vector<std::uint32_t> sortedListed_;
    // For the grace timer, which must not keep the desktop alive.
    std::weak_ptr<X11Desktop> self_;
    // Gathered by `handle` until applyCoalesced: whether the client list changed, and per client
    // what changed (at most one entry each, however many changes come).
    static constexpr unsigned kTitleChanged = 1;
    static constexpr unsigned kStateChanged = 2;
    static constexpr unsigned kKindChanged = 4;
    static constexpr unsigned kIconChanged = 8;
    static constexpr unsigned kDesktopChanged = 16;
    static constexpr unsigned kFrameChanged = 32;
    static constexpr unsigned kHintsChanged = 64;
    static constexpr unsigned kUnmapped = 128;
    bool clientListChanged_ = false;
    std::map<std::uint32_t, unsigned> changed_;
    std::unique_ptr<ApplicationIconLookup> iconLookup_;
    std::uint32_t desktopCount_ = 1;
    bool desktopCountCapped_ = false;
    // The desktop shown, as the root last reported it: a raise reads it and the windows' desktops
    // from here rather than asking the server, which is busiest just when a switch ends.
    std::uint32_t currentDesktop_ = 0;
};

}  // namespace platform::x11
