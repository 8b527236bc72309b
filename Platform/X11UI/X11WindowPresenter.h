#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Windows/WindowPresenter.h"
#include "Platform/X11/X11KeyMap.h"
#include "Support/Dispatch/Clock.h"

struct xcb_connection_t;
typedef struct _XCBKeySymbols xcb_key_symbols_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_device cairo_device_t;

namespace dispatch {
class RunLoopSource;
}

namespace platform::ui {
class PopUpButton;
class Window;
}

// Shows the UI kit's windows on an X display, as the program's own windows on a real desktop.
//
// - Each window the kit has on screen (ordered in, alpha above 0) is an X window of its own, mapped
//   while it is shown, unmapped when it is ordered out or made transparent, destroyed when the kit's
//   window goes away. A borderless window that held the keyboard focus (the switcher closing on a
//   choice) is unmapped once the window manager reports another window active, at most
//   focusHandOverWait after the kit hid it: the window chosen comes forward under it, and the
//   windows below are bared once, with that window already in front. What the window manager
//   makes active is followed from when the window is shown, where the events are read, so an
//   activation it made before the kit's hiding was looked at counts as well: the window goes at
//   the look at its close. Another window means one other than the window active at the showing,
//   and not none.
// - A borderless window above the normal level (the switcher, the shortcut recorder) is an
//   override-redirect window: the window manager leaves it alone, so it is above every client and
//   on every desktop, where the kit put it. It takes the keyboard focus while it is the kit's key
//   window. Every other window is an ordinary managed window: the window manager frames it and
//   draws its title bar, so the X window is the kit window's content area; its title is
//   _NET_WM_NAME and WM_NAME, its class "velmar", "Velmar", and a window above the normal level
//   asks to be kept above (_NET_WM_STATE_ABOVE). The window manager's close button closes it as
//   the user's close (performClose).
// - Pictures come from the renderer that writes the PNGs, drawn by cairo into an image and put on
//   the X window as they are when the server keeps its pixels as cairo does (24 or 32-bit depth
//   in 32-bit words), else through cairo's xcb surface, at the window's backing scale factor
//   (points × scale = pixels). Screen coordinates are the X desktop's: a point is a pixel of the
//   root window, turned over from the kit's bottom-left origin of the primary monitor to X's top
//   left of the root window. A managed window's picture goes to it through its background (a
//   pixmap of the server's, put before the map): the window manager maps the window when it has
//   framed it, and the server paints the picture then, and wherever the window is bared, without
//   waiting for the program. An override-redirect window (the switcher) is mapped by the server at
//   once, with its picture put right after the map: no copy of it is kept.
// - What a window leaves transparent: while a compositing manager runs (it owns the
//   _NET_WM_CM_S<screen> selection) a window is made with a 32-bit visual that has alpha, and its
//   transparent pixels show what is behind it. Without one, X cannot show them, so they are drawn
//   over an opaque background of the window's appearance (light or dark): never black, and text
//   drawn for either stays readable.
// - Placement, as a window server does it: a managed window that the program left off the screens
//   (a window made around a view controller sits below the screen's bottom edge until someone
//   places it) is first mapped once the program has nothing more due at once (at most
//   placeByProgramWait): a page that places the window as it appears has placed it then. Still
//   off the screens, it is centred, as Window::center() does, on the monitor under the pointer;
//   every managed window is kept inside its monitor's work area (_NET_WORKAREA within the
//   monitor), its top left first when it is larger. The kit's window is moved there, so the
//   program sees where it is.
// - Stacking follows the kit's order of windows (by level, then by order). An override-redirect
//   window is stacked right below the nearest of the program's own in front of it, before it is
//   mapped: a window of a higher level (the tutorial) stays above one shown after it (the
//   switcher). A managed window shown again or brought before another is raised by the window
//   manager, and made active (_NET_ACTIVE_WINDOW) when it is the kit's key window; the state a
//   window manager removes from a window it lets go (_NET_WM_STATE_ABOVE) is set again at each
//   map. Managed windows carry the application's icon (_NET_WM_ICON).
// - Where a managed window is, is the window manager's say: the presenter follows its reports
//   (ConfigureNotify) and moves the kit's window to where the window manager put it, when a person
//   drags it or the window manager places it otherwise than asked. When the kit moves a window
//   that is on screen, its new picture waits until the window manager reports it where it was
//   asked (at most placementWait): a page is never shown where it will not stay, so a click on
//   what a person sees is not lost to the move that follows.
// - A popup menu (StatusMenuWindow) takes the pointer and the keyboard while it is shown, as
//   popup menus do: a click anywhere outside it closes it, and so does Escape. The kit counts every change
//   that may alter what a window shows (ui::displayGeneration) and tells one listener of the next change:
//   while a window is shown the presenter looks again after a change (at most once a frame interval), and at
//   once whenever the kit reports a change of its windows or input arrives; while nothing changes it does not
//   wake. A look draws a window's picture only when the count moved since its last picture, or the server
//   lost the pixels (Expose), or the window was mapped or resized; and puts it on screen only when it differs
//   from the last one shown, or the server lost it. When all that changed is the pictures some of the
//   window's layers show (a window's picture in the switcher's preview), only where those layers are is
//   drawn again, over the picture drawn before. Any number of changes in one turn of the main run loop
//   make one look.
// - Key and mouse events of those windows go to the kit as its events: keys by their unshifted
//   keysym (the global keys' map, x11::X11KeyMap) with the text of the level in use, modifier keys as
//   flags-changed events, pointer motion for hover and tracking areas, clicks with their count (a second
//   press within the double-click time and a few pixels is a double click), dragging, the wheel.
//
// - A window another client destroys (or all of them, when it ends the presenter's connection, as
//   xkill does) is off screen for the kit too, as if ordered out; the next showing makes a new X
//   window (on a new connection while the server is there).
//
// Everything runs on the main thread; events are read on a thread of the presenter's own
// (startEventThread) and handled on the main run loop, or by processEvents on the caller's thread
// (tests, which pump themselves).
namespace platform::x11ui {

class X11Picture;

struct PresenterOptions {
    // The X display; DISPLAY when empty.
    std::string display;
    // Which key is the platform's Command key (the global keys' setting).
    backend::CommandKey commandKey = backend::CommandKey::super;
    // How often at most a shown window whose views change is looked at again.
    std::chrono::milliseconds frameInterval{33};
    // How long at most a borderless window that held the keyboard focus stays on screen after the
    // kit hid it, waiting for the window manager to activate the window chosen in its place.
    std::chrono::milliseconds focusHandOverWait{100};
    // How long at most a managed window the kit moved while on screen keeps its old picture,
    // waiting for the window manager to report it in its new place.
    std::chrono::milliseconds placementWait{1000};
    // How long at most a managed window the program shows without a place waits, before it is
    // first mapped, for the program to do what showing it set off (which may place it).
    std::chrono::milliseconds placeByProgramWait{500};
    // Where the presenter's messages go; standard error when unset.
    std::function<void(const std::string& message)> log;
};

class X11WindowPresenter final : public ui::WindowPresenter,
                                 public std::enable_shared_from_this<X11WindowPresenter> {
public:
    // Connects; null with the reason in `error` when the display cannot be opened.
    static std::shared_ptr<X11WindowPresenter> connect(PresenterOptions options, std::string& error);
    ~X11WindowPresenter() override;
    X11WindowPresenter(const X11WindowPresenter&) = delete;
    X11WindowPresenter& operator=(const X11WindowPresenter&) = delete;

    void windowsDidChange() override;
    // Shows the menu as a popup menu (StatusMenuWindow) with the selected item over the button.
    void popUpMenuOpened(const std::shared_ptr<ui::PopUpButton>& popUp) override;
    // Draws the window once into the picture made ahead (preparePicture), at the size of the monitor
    // it was made for, and shows nothing: when the picture is made, or at once if it is already.
    // For a window drawn before: scales the pictures set into it where its drawing paints them, and
    // when it is on screen, looks at it in the next turn of the main run loop.
    void prepareDrawing(const std::shared_ptr<ui::Window>& window) override;

    // Brings the X windows in line with the kit's windows and puts changed pictures on screen.
    void present();
    // Handles what the X server reported, waiting up to `wait` for the first report. False once
    // the connection is lost.
    bool processEvents(std::chrono::milliseconds wait);
    // Reads the X server's reports on a thread of its own and handles them on the main run loop.
    void startEventThread();

    // Makes, ahead of its first showing, the picture of a window as large as the monitor under the
    // pointer (the switcher's), with its pages touched: the first window of that size drawn takes
    // it instead of making and clearing megabytes then. Called once the program is idle after start.
    // A window given to prepareDrawing before is drawn into it then.
    void preparePicture();

    // The X window showing a kit window (by its window number), while there is one.
    std::optional<std::uint32_t> nativeWindow(int windowNumber) const;
    // How many times a kit window's picture was put on its X window.
    int paintCount(int windowNumber) const;
    // How many times a kit window's picture was drawn (put on screen or not).
    int renderCount(int windowNumber) const;
    // How many of those drew only where new pictures of its layers show.
    int partialRenderCount(int windowNumber) const;
    // The X window's place and size on the root window, in pixels: where the window manager last
    // reported it, else as last asked of the server.
    std::optional<Rect> nativeFrame(int windowNumber) const;

    // The work area (_NET_WORKAREA within the monitor, else the monitor) of the monitor that holds a
    // point of the root window, in root pixels.
    Rect workAreaAt(int rootX, int rootY);
    // A rectangle of the root window (pixels, from its top left) in screen coordinates, and back.
    Rect screenRectOfRoot(Rect rootRect) const;
    Rect rootRectOfScreen(Rect screenRect) const;
    // Whether a compositing manager runs on the screen now.
    bool compositorRuns();

    // Another part of the display's UI (the tray icon) sees every event first and keeps those of
    // its own windows by returning true.
    using EventFilter = std::function<bool(const void* event)>;
    void setEventFilter(EventFilter filter) { filter_ = std::move(filter); }
    // Called on the main thread once the presenter has a new connection in place of one another
    // client ended (xkill on one of its windows): whatever else had windows on the old one makes
    // them again (the tray icon).
    void setReconnectHandler(std::function<void()> handler) { reconnected_ = std::move(handler); }

    xcb_connection_t* connection() const { return connection_; }
    std::uint32_t rootWindow() const { return root_; }
    std::uint32_t rootVisual() const { return rootVisual_; }
    int rootHeight() const { return rootHeight_; }
    // A cairo surface on one of this connection's windows (the caller destroys it). cairo keeps one
    // device per connection, which the presenter finishes before it disconnects: a later
    // connection at the same address must not find it.
    cairo_surface_t* createSurface(std::uint32_t window, int width, int height, std::uint32_t visual = 0);
    int screenNumber() const { return screen_; }
    void log(const std::string& message) const;
    // Where the presenter's messages go from now on (main thread).
    void setLog(std::function<void(const std::string& message)> log) { options_.log = std::move(log); }

private:
    struct Atoms;
    struct Surface {
        std::weak_ptr<ui::Window> window;
        std::uint32_t id = 0;
        bool overrideRedirect = false;
        // Made for a window drawn ahead (prepareDrawing), which has not been shown since: kept
        // while the window lives, though the program does not count it among its windows yet.
        bool madeAhead = false;
        // Shown once since it was made ahead: whether its visual still suits the desktop (a
        // compositor runs or not) is asked when it is hidden.
        bool recheckVisual = false;
        bool mapped = false;
        bool viewable = false;  // the server reported it mapped
        bool inFrame = false;   // the server reported it taken into a window manager's frame
        bool focused = false;
        // Hidden by the kit while it held the focus: kept on screen until the window manager
        // makes another window active, at most until then.
        std::optional<dispatch::TimePoint> hideBy;
        bool damaged = true;
        bool translucent = false;  // made with the 32-bit visual that has alpha
        bool grabbed = false;      // holds the pointer and keyboard (a popup menu)
        std::uint32_t focusBefore = 0;  // where the keyboard was before a popup menu took it
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        double scale = 1;
        Rect shown;  // the part of the kit window's frame it shows, in window coordinates
        std::string title;
        cairo_surface_t* target = nullptr;
        std::unique_ptr<X11Picture> picture;  // drawn into at each render, kept while the size holds
        // It holds a whole drawing of the window: a later one may draw only what changed.
        bool pictureIsWhole = false;
        int partialRenders = 0;
        // A managed window's background: a pixmap of the server's holding the picture last put (0
        // while there is none). The server paints it itself the moment the window becomes viewable
        // (the window manager maps it when it has framed it, a while after the program asked) and
        // wherever the window is bared, with no round trip to the program.
        std::uint32_t background = 0;
        // The fingerprints of the rows of the picture last put on screen.
        std::vector<std::uint64_t> shownRows;
        // The request that began putting the whole picture on the mapped window: what the server
        // reported exposed before it came is painted already.
        std::optional<unsigned int> wholePictureRequest;
        // Shown by the kit, its X window not mapped yet: that goes with the first picture put.
        bool mapOnPut = false;
        int paints = 0;
        int renders = 0;
        // The kit's change count when the last picture was drawn.
        std::uint64_t drawnGeneration = 0;
        // The last request that moved or resized the X window: reports from before it are old news.
        std::optional<unsigned int> configureRequest;
        // Moved by the kit while on screen: the picture waits until the window manager reports the
        // window where it was asked, at most until then.
        std::optional<dispatch::TimePoint> settleBy;
        // Shown by the kit without a place: since when its first map waits for the program.
        std::optional<dispatch::TimePoint> unplacedSince;
    };

    X11WindowPresenter(xcb_connection_t* connection, int screen, PresenterOptions options);
    // What the presenter keeps on its connection (graphics contexts, the colour map, the group
    // leader, the keyboard's symbols, the monitors' events).
    void setUpConnection();
    // After the connection broke: a new one while the server is there. The windows of the old
    // one are gone: the kit's windows go off screen, and are made again when next shown.
    void reconnect();
    void scheduleLook(std::chrono::milliseconds delay);
    // Asks the kit to say when something changes past `generation`, and then looks again.
    void lookAgainOnChange(std::uint64_t generation);
    void handle(const void* event);
    void handleKey(const void* event, bool down);
    void handleButton(const void* event, bool down);
    void handleMotion(const void* event);
    // Unmaps a window the kit no longer shows; false while it waits for another window to be
    // made active.
    bool hide(Surface& surface, const ui::Window& window);
    // Whether the window manager has made a window active since the watch began, other than the
    // one active then (and not none), as far as the events read so far tell. No round trip.
    bool handedOver();
    // The window named in the answer to a request for the root's _NET_ACTIVE_WINDOW; none when it
    // names none.
    std::uint32_t activeWindowOf(unsigned int request);
    // The X window `id` (a window kept on screen until the hand-over) is unmapped where the events
    // are read, as soon as the window manager makes another window active; false when that
    // happened already (nothing waits: the caller unmaps it now). No round trip.
    bool unmapOnHandOver(std::uint32_t id);
    // Whether `id` was still waiting for the hand-over (it is no longer): false when it is gone.
    bool keepOnHandOver(std::uint32_t id);
    // On the thread that reads the events (or the pump's), before the event is handled: follows
    // each change of the root's active window while a watch lasts.
    void readHandOver(const void* event);
    // Whether the root's changes of the active window reach this connection.
    void watchActiveWindow(bool watch);
    // Follows the active window from now on, for a window that takes the keyboard and will hand
    // it over to the window chosen in it.
    void watchForHandOver();

    Surface& surfaceFor(const std::shared_ptr<ui::Window>& window);
    void place(Surface& surface, ui::Window& window);
    // Maps the X window now (the kit showed it, and its picture goes next or is not drawn yet).
    void mapWindow(Surface& surface);
    // Puts the X window where the kit has its window in the order of windows: an override-redirect
    // one right below the nearest of the program's own in front of it (on top of all when there is
    // none); a managed one is raised by the window manager, and made active when it is the kit's
    // key window.
    void bringToFront(Surface& surface, const ui::Window& window);
    // Whether a kit window on screen has come before one that was in front of it at the last look.
    bool cameForward(int windowNumber, const std::vector<int>& order) const;
    // Another client destroyed the X window: the kit's window is no longer on screen.
    void destroyedByAnother(std::map<int, Surface>::iterator found);
    // Velmar's icon as _NET_WM_ICON holds it (sizes, each its width, height and pixels), read once.
    const std::vector<std::uint32_t>& iconProperty();
    // The window manager reported the window at (x, y) of the root window.
    void placedAt(Surface& surface, int x, int y);
    // Where the X window is on the root window now (a round trip); nothing when it is gone.
    std::optional<Point> rootPlaceOf(const Surface& surface);
    // Takes the window manager's place of the X window into the kit's window.
    void adoptPlace(Surface& surface, int x, int y);
    // Puts a managed window the program left off screen where a person sees it, inside the work area.
    void placeOnScreen(ui::Window& window);
    // Moves a window without a frame that lies partly off every monitor onto one.
    void keepOnItsMonitor(ui::Window& window);
    // Whether the window lies wholly on one of the monitors (the program placed it).
    bool isOnAMonitor(const ui::Window& window) const;
    void grab(Surface& surface);
    void releaseGrab(Surface& surface);
    // A press outside the shown popup menu closes it; true when the press was taken for that.
    bool pressClosesPopup(int rootX, int rootY);
    // Lets go of the pointer and keyboard held for a menu the kit has closed meanwhile.
    void releaseGrabsOfClosedMenus();
    void readMonitors();
    std::uint32_t gcFor(const Surface& surface);
    void setTitle(Surface& surface, const std::string& title);
    void paint(Surface& surface, ui::Window& window);
    // Puts rows [top, bottom) of a managed window's picture into its background, and the window
    // shows them from there.
    void putThroughBackground(Surface& surface, int top, int bottom);
    // The window's own background again (none, or transparent with a compositor); its pixmap goes.
    void dropBackground(Surface& surface);
    void destroy(Surface& surface);
    // A picture for a window of the size given, from the one made ahead when that fits.
    std::unique_ptr<X11Picture> pictureOfSize(int width, int height);
    Surface* surfaceOfNative(std::uint32_t id);
    // Whether the keyboard focus is on one of the kit's windows now (a round trip).
    bool focusIsOurs();
    // A point of an X window (pixels from its top left) in its kit window's coordinates.
    Point locationInWindow(const Surface& surface, int x, int y) const;
    bool checkConnection();

    xcb_connection_t* connection_;
    int screen_;
    PresenterOptions options_;
    std::uint32_t root_ = 0;
    std::uint32_t rootVisual_ = 0;
    int rootHeight_ = 0;
    std::uint32_t leader_ = 0;  // an unmapped window: the group leader, and the wake-up target
    std::unique_ptr<Atoms> atoms_;
    xcb_key_symbols_t* keySymbols_ = nullptr;
    cairo_device_t* device_ = nullptr;
    std::uint8_t rootDepth_ = 24;
    bool putsPixelsDirectly_ = false;
    // Pictures are in memory shared with the server (MIT-SHM), not copied through the connection.
    bool sharesPictures_ = false;
    std::uint32_t gc_ = 0;
    // The 32-bit visual with alpha (0 when the screen has none), its colour map, and a graphics
    // context for windows of that depth.
    std::uint32_t argbVisual_ = 0;
    std::uint32_t argbColormap_ = 0;
    std::uint32_t argbGc_ = 0;
    // The monitors on the root window, primary first; the RandR event that says they changed.
    struct Monitor {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<Monitor> monitors_;
    // The monitor holding a point of the root window, else the primary one (monitors_ is not empty).
    const Monitor& monitorAt(int rootX, int rootY) const;
    std::uint8_t monitorsChangedEvent_ = 0;
    int rootWidth_ = 0;
    x11::X11KeyMap keyMap_;
    std::map<int, Surface> surfaces_;  // by kit window number
    // A picture made ahead (preparePicture) until a window of its size takes it.
    std::unique_ptr<X11Picture> preparedPicture_;
    // The monitor it was made for, in root pixels, once it was made.
    std::optional<Rect> preparedFor_;
    // Whether it was asked for (made then, if it could be).
    bool pictureAsked_ = false;
    // A window to draw into it once it is made (prepareDrawing): held until then, as whoever made it
    // may let it go meanwhile (what is kept of a drawing outlives the window drawn).
    std::shared_ptr<ui::Window> drawAhead_;
    void drawAhead();
    static Point pictureTopLeft(const Surface& surface, const ui::Window& window);
    EventFilter filter_;
    std::function<void()> reconnected_;
    bool watchingActiveWindow_ = false;
    // What the window manager made active since a window that takes the keyboard was shown, kept
    // by the thread that reads the events: it asks for the root's _NET_ACTIVE_WINDOW at each
    // change itself, so that neither the main thread nor a window waiting to go waits for an
    // answer the server gives only after repainting what the activation bared.
    struct HandOver {
        // Counts the watches: an answer to a request made in an earlier one is old news.
        std::uint64_t watch = 0;
        bool watching = false;
        // The request for the window active when the watch began, until the first change reads
        // its answer (the answers come in the order asked).
        std::optional<unsigned int> beforeRequest;
        std::optional<std::uint32_t> activeBefore;
        // A window other than that one, and not none, was made active since. A window manager
        // names none while a window it does not manage holds the keyboard (the switcher), and may
        // name the window active before on its way to the chosen one: neither is the hand-over.
        bool handedOver = false;
        // The X window to unmap at the hand-over (none while no window waits).
        std::uint32_t window = 0;
    };
    // Shared with the thread that reads the events; held for no round trip.
    std::mutex handOverMutex_;
    HandOver handOver_;
    // The time of the last key or button event the server reported: activations made for the
    // person's input carry it.
    std::uint32_t lastInputTime_ = 0;
    std::optional<std::vector<std::uint32_t>> iconProperty_;
    // The kit's windows on screen, front to back, at the last look: one that has come before
    // another since was brought to the front.
    std::vector<int> kitOrder_;
    bool lookScheduled_ = false;
    bool tickScheduled_ = false;
    bool settleTickScheduled_ = false;
    bool lost_ = false;
    std::uint8_t swallowedButton_ = 0;

    struct Click {
        std::uint32_t window = 0;
        std::uint32_t time = 0;
        int x = 0;
        int y = 0;
        int count = 0;
        std::uint8_t button = 0;
    } lastClick_;

    std::shared_ptr<dispatch::RunLoopSource> source_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace platform::x11ui
