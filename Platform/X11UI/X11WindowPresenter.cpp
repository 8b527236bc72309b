#include "Platform/X11UI/X11WindowPresenter.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <utility>

#include "Platform/Events/KeyCodes.h"
#include "Platform/Render/CairoImage.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Event.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Platform/X11/X11EventPump.h"
#include "Platform/X11/X11Monitors.h"
#include "Platform/X11UI/KeysymText.h"
#include "Platform/X11UI/StatusMenuWindow.h"
#include "Platform/X11UI/X11Picture.h"
#include "Support/Dispatch/Clock.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Dispatch/RunLoop.h"
#include "Support/Dispatch/WorkDue.h"

namespace platform::x11ui {

namespace {

// A second press within this time (X server milliseconds) and distance (pixels) counts on.
constexpr std::uint32_t kDoubleClickTime = 400;
constexpr int kDoubleClickDistance = 4;
// X windows hold at most this many pixels a side.
constexpr double kMaximumSide = 32767;
// Room left for a window manager's frame borders around a window kept inside the work area.
constexpr double kFrameBorderRoom = 4;
// The core protocol's state bit of the first mouse button.
constexpr std::uint16_t kButton1 = 1 << 8;

// A fingerprint of a row of pixels, to tell the rows that changed since the last picture without
// keeping a copy of it (megabytes for a full-screen window). Every step is one-to-one in what came
// before and in the word it takes, so a change of any one word of the row always changes the
// fingerprint; other changes keep it only by a chance of one in 2^64. Four words go at a time.
// The rectangle both hold (empty when they do not overlap), and the smallest holding both.
Rect overlapOf(const Rect& a, const Rect& b) {
    const double left = std::max(a.minX(), b.minX()), top = std::max(a.minY(), b.minY());
    const double right = std::min(a.maxX(), b.maxX()), bottom = std::min(a.maxY(), b.maxY());
    return right > left && bottom > top ? Rect(left, top, right - left, bottom - top) : Rect();
}
Rect unionOf(const Rect& a, const Rect& b) {
    if (b.isEmpty()) {
        return a;
    }
    const double left = std::min(a.minX(), b.minX()), top = std::min(a.minY(), b.minY());
    return Rect(left, top, std::max(a.maxX(), b.maxX()) - left, std::max(a.maxY(), b.maxY()) - top);
}

std::uint64_t rowFingerprint(const unsigned char* row, std::size_t bytes) {
    constexpr std::uint64_t kMultiplier = 0xff51afd7ed558ccdULL;
    const auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * kMultiplier;
        return hash ^ (hash >> 32);
    };
    std::uint64_t lanes[4] = {bytes, 1, 2, 3};
    std::size_t at = 0;
    for (; at + 32 <= bytes; at += 32) {
        std::uint64_t words[4];
        std::memcpy(words, row + at, sizeof words);
        for (int lane = 0; lane < 4; ++lane) {
            lanes[lane] = mix(lanes[lane], words[lane]);
        }
    }
    for (; at < bytes; ++at) {
        lanes[0] = mix(lanes[0], row[at]);
    }
    return mix(mix(mix(lanes[0], lanes[1]), lanes[2]), lanes[3]);
}

xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_visualtype_t* visualOf(xcb_screen_t* screen, xcb_visualid_t id) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id) {
                return visuals.data;
            }
        }
    }
    return nullptr;
}

xcb_screen_t* screenOf(xcb_connection_t* connection, int number) {
    auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; it.rem; ++i, xcb_screen_next(&it)) {
        if (i == number) {
            return it.data;
        }
    }
    return nullptr;
}

// A kit window the window manager must leave alone: no title bar, above the normal windows.
bool isOverrideRedirect(const ui::Window& window) {
    return (window.styleMask() & ui::style::titled) == 0 &&
           window.level() > windowserver::windowLevelForKey(windowserver::WindowLevelKey::normal);
}

bool isShown(const ui::Window& window) {
    return window.isVisible() && window.alphaValue() > 0;
}

// What shows where a window leaves its pixels transparent and no compositing manager can show what
// is behind it: the window background of its appearance, so that its text stays readable.
Color opaqueBackgroundOf(const ui::Window& window) {
    const bool dark = window.appearance() && window.appearance()->isDark();
    return dark ? Color::grey(0.17) : Color::grey(0.93);
}

// The screen's 32-bit true-colour visual with an alpha channel (the one compositing managers blend).
xcb_visualid_t argbVisualOf(xcb_screen_t* screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths)) {
        if (depths.data->depth != 32) {
            continue;
        }
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t* visual = visuals.data;
            if (visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xFF0000 &&
                visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF) {
                return visual->visual_id;
            }
        }
    }
    return 0;
}

int clampPixels(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(value, -kMaximumSide, kMaximumSide)));
}

}  // namespace

struct X11WindowPresenter::Atoms {
    xcb_atom_t utf8String = XCB_ATOM_NONE;
    xcb_atom_t netWmName = XCB_ATOM_NONE;
    xcb_atom_t wmProtocols = XCB_ATOM_NONE;
    xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
    xcb_atom_t netWmPid = XCB_ATOM_NONE;
    xcb_atom_t netWmState = XCB_ATOM_NONE;
    xcb_atom_t netWmStateAbove = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowType = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeNormal = XCB_ATOM_NONE;
    xcb_atom_t netWmWindowTypeDialog = XCB_ATOM_NONE;
    xcb_atom_t wakeUp = XCB_ATOM_NONE;
    xcb_atom_t netWorkarea = XCB_ATOM_NONE;
    xcb_atom_t netCurrentDesktop = XCB_ATOM_NONE;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
    xcb_atom_t compositorSelection = XCB_ATOM_NONE;
    xcb_atom_t netWmIcon = XCB_ATOM_NONE;
};

std::shared_ptr<X11WindowPresenter> X11WindowPresenter::connect(PresenterOptions options,
                                                                std::string& error) {
    int screen = 0;
    xcb_connection_t* connection =
        xcb_connect(options.display.empty() ? nullptr : options.display.c_str(), &screen);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
        const char* shown = options.display.empty() ? std::getenv("DISPLAY") : options.display.c_str();
        error = "Cannot connect to the X server at \"" + std::string(shown ? shown : "") +
                "\" to show the windows";
        return nullptr;
    }
    if (screenOf(connection, screen) == nullptr) {
        xcb_disconnect(connection);
        error = "The X server has no screen " + std::to_string(screen);
        return nullptr;
    }
    return std::shared_ptr<X11WindowPresenter>(
        new X11WindowPresenter(connection, screen, std::move(options)));
}

X11WindowPresenter::X11WindowPresenter(xcb_connection_t* connection, int screen, PresenterOptions options)
    : connection_(connection),
      screen_(screen),
      options_(std::move(options)),
      atoms_(std::make_unique<Atoms>()) {
    xcb_screen_t* root = screenOf(connection_, screen_);
    root_ = root->root;
    rootVisual_ = root->root_visual;
    rootHeight_ = root->height_in_pixels;
    rootWidth_ = root->width_in_pixels;
    atoms_->utf8String = intern(connection_, "UTF8_STRING");
    atoms_->netWmName = intern(connection_, "_NET_WM_NAME");
    atoms_->wmProtocols = intern(connection_, "WM_PROTOCOLS");
    atoms_->wmDeleteWindow = intern(connection_, "WM_DELETE_WINDOW");
    atoms_->netWmPid = intern(connection_, "_NET_WM_PID");
    atoms_->netWmState = intern(connection_, "_NET_WM_STATE");
    atoms_->netWmStateAbove = intern(connection_, "_NET_WM_STATE_ABOVE");
    atoms_->netWmWindowType = intern(connection_, "_NET_WM_WINDOW_TYPE");
    atoms_->netWmWindowTypeNormal = intern(connection_, "_NET_WM_WINDOW_TYPE_NORMAL");
    atoms_->netWmWindowTypeDialog = intern(connection_, "_NET_WM_WINDOW_TYPE_DIALOG");
    atoms_->wakeUp = intern(connection_, "_VELMAR_PRESENTER_WAKE_UP");
    atoms_->netWorkarea = intern(connection_, "_NET_WORKAREA");
    atoms_->netCurrentDesktop = intern(connection_, "_NET_CURRENT_DESKTOP");
    atoms_->netActiveWindow = intern(connection_, "_NET_ACTIVE_WINDOW");
    atoms_->compositorSelection = intern(connection_, ("_NET_WM_CM_S" + std::to_string(screen_)).c_str());
    atoms_->netWmIcon = intern(connection_, "_NET_WM_ICON");
    setUpConnection();
}

void X11WindowPresenter::setUpConnection() {
    xcb_screen_t* root = screenOf(connection_, screen_);
    keySymbols_ = xcb_key_symbols_alloc(connection_);
    // cairo's image pixels (native-endian 32-bit words, 0xXXRRGGBB) are the X server's own when it
    // keeps 24 or 32-bit pixels in 32 bits in the same byte order: then they go as they are.
    rootDepth_ = root->root_depth;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const std::uint16_t probe = 1;
    const bool littleEndian = *reinterpret_cast<const std::uint8_t*>(&probe) == 1;
    const bool sameOrder = (setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) == littleEndian;
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem; xcb_format_next(&formats)) {
        if (formats.data->depth == rootDepth_ && formats.data->bits_per_pixel == 32 && sameOrder &&
            (rootDepth_ == 24 || rootDepth_ == 32)) {
            putsPixelsDirectly_ = true;
        }
    }
    // Shared memory spares copying megabytes through the connection for every full-screen picture;
    // a server on another machine cannot attach it, and each picture finds that out when made.
    sharesPictures_ = putsPixelsDirectly_ && X11Picture::serverOffersSharing(connection_);
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, root_, 0, nullptr);
    argbVisual_ = argbVisualOf(root);
    argbColormap_ = 0;
    argbGc_ = 0;
    if (argbVisual_ != 0) {
        argbColormap_ = xcb_generate_id(connection_);
        xcb_create_colormap(connection_, XCB_COLORMAP_ALLOC_NONE, argbColormap_, root_, argbVisual_);
    }
    monitorsChangedEvent_ = 0;  // asked for again on this connection
    readMonitors();
    // The root's changes are taken in for as long as the connection lasts, and heeded only while a
    // window waits for the hand-over: selecting them anew on each showing would make the server
    // go through every window on the desktop each time (tens of milliseconds with thousands),
    // and the showing would wait behind that.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &rootEvents);

    leader_ = xcb_generate_id(connection_);
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, leader_, root_, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(connection_);
}

X11WindowPresenter::~X11WindowPresenter() {
    stopping_ = true;
    if (thread_.joinable()) {
        // Wakes the reader, which waits for the next event.
        x11::wakeEventWait(connection_, leader_, atoms_->wakeUp);
        thread_.join();
    }
    if (source_) {
        dispatch::RunLoop::main().removeSource(source_);
    }
    for (auto& [number, surface] : surfaces_) {
        if (surface.target != nullptr) {
            cairo_surface_destroy(surface.target);
        }
        surface.picture.reset();
    }
    preparedPicture_.reset();
    if (keySymbols_ != nullptr) {
        xcb_key_symbols_free(keySymbols_);
    }
    xcb_free_gc(connection_, gc_);
    if (argbGc_ != 0) {
        xcb_free_gc(connection_, argbGc_);
    }
    if (argbColormap_ != 0) {
        xcb_free_colormap(connection_, argbColormap_);
    }
    if (device_ != nullptr) {
        cairo_device_finish(device_);
        cairo_device_destroy(device_);
    }
    xcb_disconnect(connection_);
}

void X11WindowPresenter::log(const std::string& message) const {
    if (options_.log) {
        options_.log(message);
    } else {
        std::cerr << "Velmar: " << message << "\n";
    }
}

bool X11WindowPresenter::checkConnection() {
    if (lost_) {
        return false;
    }
    if (xcb_connection_has_error(connection_) != 0) {
        lost_ = true;
        // Not here: a pump of the old connection may be under way. Another client may have ended
        // this one (xkill on one of the windows) while the server goes on.
        std::weak_ptr<X11WindowPresenter> weak = weak_from_this();
        dispatch::Queue::main()->async([weak] {
            if (auto self = weak.lock()) {
                self->reconnect();
            }
        });
        return false;
    }
    return true;
}

void X11WindowPresenter::reconnect() {
    if (stopping_ || !lost_) {
        return;
    }
    // The reader ended with the connection.
    const bool readsOnAThread = thread_.joinable();
    if (readsOnAThread) {
        thread_.join();
    }
    if (source_) {
        dispatch::RunLoop::main().removeSource(source_);
        source_.reset();
    }
    std::vector<std::shared_ptr<ui::Window>> shown;
    for (auto& [number, surface] : surfaces_) {
        // Let go before the old connection is closed: a shared picture's segment was given to it.
        surface.picture.reset();
        if (surface.target != nullptr) {
            // cairo keeps a device per connection address, which a new connection may be given:
            // the old one is finished below, whichever surface made it.
            if (device_ == nullptr && cairo_surface_get_device(surface.target) != nullptr) {
                device_ = cairo_device_reference(cairo_surface_get_device(surface.target));
            }
            cairo_surface_destroy(surface.target);
        }
        if (auto window = surface.window.lock(); window && window->isVisible()) {
            shown.push_back(window);
        }
    }
    surfaces_.clear();
    preparedPicture_.reset();
    if (keySymbols_ != nullptr) {
        xcb_key_symbols_free(keySymbols_);
        keySymbols_ = nullptr;
    }
    if (device_ != nullptr) {
        cairo_device_finish(device_);
        cairo_device_destroy(device_);
        device_ = nullptr;
    }
    xcb_disconnect(connection_);
    int screen = 0;
    connection_ = xcb_connect(options_.display.empty() ? nullptr : options_.display.c_str(), &screen);
    if (xcb_connection_has_error(connection_) != 0 || screen != screen_ ||
        screenOf(connection_, screen_) == nullptr) {
        log("The connection to the X server that shows the windows was lost; they are no longer shown");
        return;
    }
    lost_ = false;
    watchingActiveWindow_ = false;
    {
        // The requests asked on the old connection have no answers to read or drop.
        const std::lock_guard lock(handOverMutex_);
        const std::uint64_t watch = handOver_.watch + 1;
        handOver_ = HandOver{};
        handOver_.watch = watch;
    }
    swallowedButton_ = 0;
    setUpConnection();
    log("The connection to the X server that shows the windows was ended by another client; the windows are "
        "made again on a new one when shown");
    if (readsOnAThread) {
        startEventThread();
    }
    // As for a window another client destroyed: off screen, and made again when next shown.
    for (const auto& window : shown) {
        window->orderOut();
    }
    if (reconnected_) {
        reconnected_();
    }
    windowsDidChange();
}

// ---- Looking at the kit's windows

void X11WindowPresenter::windowsDidChange() {
    scheduleLook(std::chrono::milliseconds(0));
}

void X11WindowPresenter::scheduleLook(std::chrono::milliseconds delay) {
    bool& scheduled = delay.count() == 0 ? lookScheduled_ : tickScheduled_;
    if (scheduled || lost_) {
        return;
    }
    scheduled = true;
    std::weak_ptr<X11WindowPresenter> weak = weak_from_this();
    auto look = [weak, immediate = delay.count() == 0] {
        if (auto self = weak.lock()) {
            (immediate ? self->lookScheduled_ : self->tickScheduled_) = false;
            self->present();
        }
    };
    if (delay.count() == 0) {
        dispatch::Queue::main()->async(look);
    } else {
        dispatch::Queue::main()->asyncAfter(delay, look);
    }
}

void X11WindowPresenter::present() {
    if (!checkConnection()) {
        return;
    }
    // What the pictures drawn in this look are up to date with at least.
    const std::uint64_t generation = ui::displayGeneration();
    auto app = ui::Application::shared();
    std::set<int> alive;
    bool anyShown = false;
    bool grabPending = false;
    bool waitsForActivation = false;
    bool waitsForProgram = false;
    bool holdsKeyboard = false;
    std::optional<dispatch::TimePoint> settleBy;
    std::vector<int> order;
    for (const auto& window : app->orderedWindows()) {
        if (isShown(*window)) {
            order.push_back(window->windowNumber());
        }
    }
    for (const auto& window : app->windows()) {
        alive.insert(window->windowNumber());
        auto found = surfaces_.find(window->windowNumber());
        if (!isShown(*window)) {
            if (found != surfaces_.end() && found->second.mapped && !hide(found->second, *window)) {
                waitsForActivation = true;
            }
            if (found != surfaces_.end()) {
                found->second.unplacedSince.reset();
                if (!found->second.mapped && std::exchange(found->second.recheckVisual, false) &&
                    argbVisual_ != 0 && compositorRuns() != found->second.translucent) {
                    // Made ahead before a compositor came (or went): made again, with the visual
                    // that suits the desktop now, for the next showing.
                    releaseGrab(found->second);
                    destroy(found->second);
                    surfaces_.erase(found);
                }
            }
            continue;
        }
        anyShown = true;
        Surface& surface = surfaceFor(window);
        // Its first showing takes the window made ahead as it is, with no question to the server;
        // whether a compositor came since is asked once it is hidden again.
        surface.recheckVisual = surface.recheckVisual || surface.madeAhead;
        surface.madeAhead = false;
        if (surface.hideBy) {
            // Shown again before it went: it takes the focus again. Gone already where the events
            // are read, it is mapped again with its next picture.
            surface.hideBy.reset();
            surface.focused = false;
            if (!keepOnHandOver(surface.id)) {
                surface.mapped = false;
                surface.viewable = false;
            }
        }
        if (!surface.mapped && !surface.overrideRedirect && !isOnAMonitor(*window)) {
            // Not placed yet: what showing it set off (a page that moves it once it appears) runs
            // first, so that it appears where it stays, not where it would go without a place.
            const dispatch::TimePoint now = dispatch::now();
            if (!surface.unplacedSince) {
                surface.unplacedSince = now;
            }
            if (now < *surface.unplacedSince + options_.placeByProgramWait && dispatch::otherWorkDue()) {
                waitsForProgram = true;
                continue;
            }
        }
        surface.unplacedSince.reset();
        if (!surface.mapped && !surface.overrideRedirect) {
            placeOnScreen(*window);
        } else if (!surface.mapped && !isOnAMonitor(*window)) {
            keepOnItsMonitor(*window);
        }
        place(surface, *window);
        const bool mapsNow = !surface.mapped;
        if (mapsNow) {
            surface.mapped = true;
            surface.damaged = true;
            if (surface.overrideRedirect) {
                // Mapped before its picture is drawn, so that the server's map (milliseconds over a
                // full desktop) goes on while the picture is drawn. The window has no background of
                // its own: the server paints nothing, and what was on screen stays until the picture
                // is put.
                mapWindow(surface);
                xcb_flush(connection_);
            } else {
                // A managed window is mapped with its first picture in its background (see paint).
                surface.mapOnPut = true;
            }
        }
        const bool handsOver = surface.overrideRedirect && (surface.focused || window->isKeyWindow()) &&
                               dynamic_cast<StatusMenuWindow*>(window.get()) == nullptr;
        if (handsOver && (mapsNow || !watchingActiveWindow_)) {
            // Followed from its showing, not from when it closes: the window chosen in it may be
            // made active before the close is looked at (even before it took the keyboard), and
            // that change is not told again.
            watchForHandOver();
        }
        holdsKeyboard = holdsKeyboard || handsOver;
        if (surface.overrideRedirect) {
            if (window->isKeyWindow() && surface.viewable && !surface.focused) {
                if (dynamic_cast<StatusMenuWindow*>(window.get()) != nullptr) {
                    // A menu gives the keyboard back to where it was when it closes.
                    if (auto* focus =
                            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)) {
                        surface.focusBefore = focus->focus;
                        std::free(focus);
                    }
                }
                xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, surface.id, XCB_CURRENT_TIME);
                surface.focused = true;
            } else if (!window->isKeyWindow()) {
                surface.focused = false;
            }
        }
        if (surface.settleBy && dispatch::now() >= *surface.settleBy) {
            // The window manager did not report it where it was asked: it stays where it is.
            surface.settleBy.reset();
            if (auto at = rootPlaceOf(surface)) {
                adoptPlace(surface, clampPixels(at->x), clampPixels(at->y));
            }
        }
        if (surface.settleBy) {
            settleBy = std::min(settleBy.value_or(*surface.settleBy), *surface.settleBy);
        } else {
            paint(surface, *window);
        }
        if (surface.mapOnPut) {
            mapWindow(surface);  // no picture drawn in this look
        } else if (!mapsNow && cameForward(window->windowNumber(), order)) {
            bringToFront(surface, *window);
        }
        if (!surface.grabbed && surface.viewable && dynamic_cast<StatusMenuWindow*>(window.get()) != nullptr) {
            grab(surface);
            // Held by another client (its own menu, a drag): tried again a frame later.
            grabPending = grabPending || !surface.grabbed;
        }
    }
    for (auto it = surfaces_.begin(); it != surfaces_.end();) {
        // A window made ahead is not among the program's windows until it is first shown.
        if ((alive.count(it->first) == 0 && !it->second.madeAhead) || it->second.window.expired()) {
            releaseGrab(it->second);
            destroy(it->second);
            it = surfaces_.erase(it);
        } else {
            ++it;
        }
    }
    kitOrder_ = std::move(order);
    if (!waitsForActivation && !holdsKeyboard) {
        watchActiveWindow(false);
    }
    xcb_flush(connection_);
    if (waitsForProgram) {
        // Looked at again shortly, not at once: at once, the main thread would spin beside the
        // very work it waits for.
        scheduleLook(std::chrono::milliseconds(2));
    }
    if (grabPending) {
        scheduleLook(options_.frameInterval);
    } else if (waitsForActivation) {
        scheduleLook(options_.focusHandOverWait);
    }
    if (settleBy && !settleTickScheduled_) {
        settleTickScheduled_ = true;
        std::weak_ptr<X11WindowPresenter> weak = weak_from_this();
        dispatch::Queue::main()->asyncAfter(*settleBy, [weak] {
            if (auto self = weak.lock()) {
                self->settleTickScheduled_ = false;
                self->present();
            }
        });
    }
    if (anyShown) {
        lookAgainOnChange(generation);
    } else {
        ui::callOnNextDisplayChange(generation, nullptr);
    }
}

bool X11WindowPresenter::hide(Surface& surface, const ui::Window& window) {
    // The switcher closes as the window chosen in it is activated. Unmapped first, it would bare
    // every window below it to the server and the window manager for repainting, and the
    // activation would wait behind all of that; kept until the window manager reports another
    // window active (a frame or two), it goes with that window already in front.
    // (A popup menu gives the keyboard back itself when it closes: it has nothing to hand over.)
    if (surface.overrideRedirect && (surface.focused || window.isKeyWindow()) &&
        dynamic_cast<const StatusMenuWindow*>(&window) == nullptr) {
        const dispatch::TimePoint now = dispatch::now();
        if (!surface.hideBy) {
            if (!watchingActiveWindow_) {
                watchForHandOver();
            }
            // The window manager may have made the chosen window active already (the thread that
            // reads the events has seen it): then it goes now.
            surface.hideBy = unmapOnHandOver(surface.id) ? now + options_.focusHandOverWait : now;
        }
        if (now < *surface.hideBy) {
            return false;
        }
    }
    surface.hideBy.reset();
    surface.settleBy.reset();
    keepOnHandOver(surface.id);
    releaseGrab(surface);
    xcb_unmap_window(connection_, surface.id);
    // The server's copy of the picture is made again with the next showing's picture.
    dropBackground(surface);
    surface.mapped = false;
    surface.mapOnPut = false;
    surface.viewable = false;
    surface.focused = false;
    return true;
}

void X11WindowPresenter::watchActiveWindow(bool watch) {
    if (watch == watchingActiveWindow_) {
        return;
    }
    watchingActiveWindow_ = watch;
    if (!watch) {
        const std::lock_guard lock(handOverMutex_);
        if (handOver_.beforeRequest) {
            xcb_discard_reply(connection_, *handOver_.beforeRequest);
            handOver_.beforeRequest.reset();
        }
        ++handOver_.watch;
        handOver_.watching = false;
    }
}

void X11WindowPresenter::watchForHandOver() {
    watchActiveWindow(true);
    const std::lock_guard lock(handOverMutex_);
    if (handOver_.beforeRequest) {
        xcb_discard_reply(connection_, *handOver_.beforeRequest);
    }
    ++handOver_.watch;
    handOver_.watching = true;
    // Asked now, after the root's changes reach the connection, and read with the first change:
    // no wait for the answer while showing or closing.
    handOver_.beforeRequest =
        xcb_get_property(connection_, 0, root_, atoms_->netActiveWindow, XCB_ATOM_WINDOW, 0, 1).sequence;
    handOver_.activeBefore.reset();
    handOver_.handedOver = false;
}

std::uint32_t X11WindowPresenter::activeWindowOf(unsigned int request) {
    auto* reply = xcb_get_property_reply(connection_, xcb_get_property_cookie_t{request}, nullptr);
    std::uint32_t window = XCB_NONE;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
        window = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    }
    std::free(reply);
    return window;
}

bool X11WindowPresenter::handedOver() {
    const std::lock_guard lock(handOverMutex_);
    return handOver_.handedOver;
}

bool X11WindowPresenter::unmapOnHandOver(std::uint32_t id) {
    const std::lock_guard lock(handOverMutex_);
    if (handOver_.handedOver) {
        return false;
    }
    handOver_.window = id;
    return true;
}

bool X11WindowPresenter::keepOnHandOver(std::uint32_t id) {
    const std::lock_guard lock(handOverMutex_);
    if (handOver_.window != id) {
        return false;
    }
    handOver_.window = XCB_NONE;
    return true;
}

void X11WindowPresenter::readHandOver(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) {
        return;
    }
    const auto* property = static_cast<const xcb_property_notify_event_t*>(raw);
    if (property->window != root_ || property->atom != atoms_->netActiveWindow) {
        return;
    }
    std::uint64_t watch = 0;
    std::optional<unsigned int> before;
    unsigned int request = 0;
    {
        const std::lock_guard lock(handOverMutex_);
        if (!handOver_.watching) {
            return;
        }
        watch = handOver_.watch;
        before = std::exchange(handOver_.beforeRequest, std::nullopt);
        request =
            xcb_get_property(connection_, 0, root_, atoms_->netActiveWindow, XCB_ATOM_WINDOW, 0, 1).sequence;
    }
    // The answers come once the server has done what it had before them (the repainting an
    // activation sets off); read outside the lock, the main thread waits for neither.
    std::optional<std::uint32_t> activeBefore;
    if (before) {
        activeBefore = activeWindowOf(*before);
    }
    const std::uint32_t active = activeWindowOf(request);
    const std::lock_guard lock(handOverMutex_);
    if (handOver_.watch != watch) {
        return;
    }
    if (activeBefore) {
        handOver_.activeBefore = activeBefore;
    }
    if (!handOver_.activeBefore || active == XCB_NONE || active == *handOver_.activeBefore) {
        return;
    }
    handOver_.handedOver = true;
    // The window a person chose is in front: the switcher goes now, whatever the program's main
    // thread is busy with (the events it reads wait for its next turn, and the look after them for
    // a frame).
    if (handOver_.window != XCB_NONE) {
        xcb_unmap_window(connection_, handOver_.window);
        xcb_flush(connection_);
        handOver_.window = XCB_NONE;
    }
}

void X11WindowPresenter::lookAgainOnChange(std::uint64_t generation) {
    // Nothing wakes while nothing changes. A change is looked at in the next turn of the main run
    // loop, but at most once a frame interval: a burst of changes (a list filling in) makes one look
    // a frame, and a look that itself moves the count (views setting what they draw from) costs at
    // most one more look.
    std::weak_ptr<X11WindowPresenter> weak = weak_from_this();
    const dispatch::TimePoint earliest = dispatch::now() + options_.frameInterval;
    ui::callOnNextDisplayChange(generation, [weak, earliest] {
        dispatch::Queue::main()->asyncAfter(std::max(dispatch::now(), earliest), [weak] {
            if (auto self = weak.lock()) {
                self->present();
            }
        });
    });
}

X11WindowPresenter::Surface& X11WindowPresenter::surfaceFor(const std::shared_ptr<ui::Window>& window) {
    const bool overrideRedirect = isOverrideRedirect(*window);
    auto found = surfaces_.find(window->windowNumber());
    if (found != surfaces_.end() && found->second.overrideRedirect == overrideRedirect) {
        return found->second;
    }
    if (found != surfaces_.end()) {
        // A window that changed kind is made again: the window manager takes a window on or off
        // only when it is mapped, and only the override-redirect flag decides.
        releaseGrab(found->second);
        destroy(found->second);
        surfaces_.erase(found);
    }
    Surface& surface = surfaces_[window->windowNumber()];
    surface.window = window;
    surface.overrideRedirect = overrideRedirect;
    surface.id = xcb_generate_id(connection_);
    // Chosen when the window is made: X gives a window its visual for good.
    surface.translucent = argbVisual_ != 0 && compositorRuns();
    const std::uint32_t mask =
        (surface.translucent ? std::uint32_t{XCB_CW_BACK_PIXEL} : std::uint32_t{XCB_CW_BACK_PIXMAP}) |
        XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK |
        (surface.translucent ? std::uint32_t{XCB_CW_COLORMAP} : 0u);
    const std::uint32_t values[] = {
        // See-through with a compositor. Else no background: the server paints nothing when the
        // window is mapped or bared, and what was on screen stays until the picture comes; a
        // background would show as a plain frame before every picture.
        surface.translucent ? 0u : std::uint32_t{XCB_BACK_PIXMAP_NONE},
        0,
        overrideRedirect ? 1u : 0u,
        XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION |
            XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_FOCUS_CHANGE,
        argbColormap_,
    };
    surface.width = 1;
    surface.height = 1;
    xcb_create_window(connection_, surface.translucent ? 32 : XCB_COPY_FROM_PARENT, surface.id, root_, 0, 0, 1,
                      1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, surface.translucent ? argbVisual_ : rootVisual_,
                      mask, values);

    static const char wmClass[] = "velmar\0Velmar";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, surface.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof(wmClass), wmClass);
    const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, surface.id, atoms_->netWmPid, XCB_ATOM_CARDINAL,
                        32, 1, &pid);
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_wm_hints_set_window_group(&hints, leader_);
    xcb_icccm_set_wm_hints(connection_, surface.id, &hints);
    if (!overrideRedirect) {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, surface.id, atoms_->wmProtocols,
                            XCB_ATOM_ATOM, 32, 1, &atoms_->wmDeleteWindow);
        const xcb_atom_t type = window->accessibilitySubrole() == "AXDialog" ? atoms_->netWmWindowTypeDialog
                                                                             : atoms_->netWmWindowTypeNormal;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, surface.id, atoms_->netWmWindowType,
                            XCB_ATOM_ATOM, 32, 1, &type);
        // Task bars, pagers and switchers show it by the program's icon.
        if (const auto& icon = iconProperty(); !icon.empty()) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, surface.id, atoms_->netWmIcon,
                                XCB_ATOM_CARDINAL, 32, static_cast<std::uint32_t>(icon.size()), icon.data());
        }
    }
    surface.title.clear();
    setTitle(surface, window->title());
    return surface;
}

const std::vector<std::uint32_t>& X11WindowPresenter::iconProperty() {
    if (iconProperty_) {
        return *iconProperty_;
    }
    iconProperty_.emplace();
    auto image = ui::Application::shared()->applicationIconImage();
    // A picture of one flat colour is the kit's placeholder, no icon of the program's.
    const auto pixels = image ? image->bitmap() : std::nullopt;
    if (!pixels || !pixels->hasPixelBuffer() || image->size().width <= 0 || image->size().height <= 0) {
        return *iconProperty_;
    }
    // The sizes task bars and switchers ask for, each drawn from the image (its straight ARGB is
    // what the property holds).
    for (const int side : {16, 24, 32, 48, 64, 128}) {
        auto drawn = image->cgImage(Rect(0, 0, side, side));
        if (!drawn || drawn->pixelsWide() <= 0 || drawn->pixelsHigh() <= 0) {
            continue;
        }
        iconProperty_->push_back(static_cast<std::uint32_t>(drawn->pixelsWide()));
        iconProperty_->push_back(static_cast<std::uint32_t>(drawn->pixelsHigh()));
        for (int row = 0; row < drawn->pixelsHigh(); ++row) {
            for (int column = 0; column < drawn->pixelsWide(); ++column) {
                iconProperty_->push_back(drawn->pixel(column, row));
            }
        }
    }
    return *iconProperty_;
}

void X11WindowPresenter::setTitle(Surface& surface, const std::string& title) {
    if (surface.title == title && surface.paints > 0) {
        return;
    }
    surface.title = title;
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, surface.id, atoms_->netWmName, atoms_->utf8String,
                        8, static_cast<std::uint32_t>(title.size()), title.data());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, surface.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
}

void X11WindowPresenter::place(Surface& surface, ui::Window& window) {
    const double scale =
        render::isDrawableScale(window.backingScaleFactor()) ? window.backingScaleFactor() : 1.0;
    const Rect frame = window.frame();
    // A managed window's title bar is the window manager's: the X window is the content area.
    const Rect content = window.contentRectInScreen();
    const Rect shown = surface.overrideRedirect
                           ? Rect(0, 0, frame.width(), frame.height())
                           : Rect(content.minX() - frame.minX(), content.minY() - frame.minY(),
                                  content.width(), content.height());
    const int width = std::max(1, clampPixels(shown.width() * scale));
    const int height = std::max(1, clampPixels(shown.height() * scale));
    // Positions are root pixels (the desktop's points); only sizes follow the scale.
    const Rect onRoot = rootRectOfScreen(Rect(frame.minX() + shown.minX(), frame.minY() + shown.minY(),
                                              shown.width(), shown.height()));
    const int x = clampPixels(onRoot.minX());
    const int y = clampPixels(onRoot.minY());
    if (surface.title != window.title()) {
        setTitle(surface, window.title());
    }
    surface.shown = shown;
    if (x == surface.x && y == surface.y && width == surface.width && height == surface.height &&
        scale == surface.scale && surface.paints > 0) {
        return;
    }
    // A new scale draws other pixels at the same size.
    const bool resized = width != surface.width || height != surface.height || scale != surface.scale;
    if ((x != surface.x || y != surface.y) && !surface.overrideRedirect && surface.mapped) {
        // The window manager moves its frame when it takes the request up (after the map, when it
        // has still to map it), which may be a while on a busy desktop: the new picture put at once
        // would show at the old place meanwhile.
        surface.settleBy = dispatch::now() + options_.placementWait;
    }
    surface.x = x;
    surface.y = y;
    surface.width = width;
    surface.height = height;
    surface.scale = scale;
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
    surface.configureRequest = xcb_configure_window(connection_, surface.id,
                                                    XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y |
                                                        XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                                                    values)
                                   .sequence;
    if (!surface.overrideRedirect) {
        // Where the kit put it, not where the window manager would.
        xcb_size_hints_t sizeHints{};
        xcb_icccm_size_hints_set_position(&sizeHints, 1, x, y);
        xcb_icccm_size_hints_set_size(&sizeHints, 1, width, height);
        // The content stays where it is asked to be; the window manager's frame goes around it, as
        // the kit's frame goes around its content.
        xcb_icccm_size_hints_set_win_gravity(&sizeHints, XCB_GRAVITY_STATIC);
        xcb_icccm_set_wm_normal_hints(connection_, surface.id, &sizeHints);
    }
    if (resized) {
        if (surface.target != nullptr) {
            cairo_xcb_surface_set_size(surface.target, width, height);
        }
        surface.picture.reset();
        surface.shownRows.clear();
        surface.damaged = true;
        // Tiled, the old picture would show in the parts of a larger window until the new one is put.
        dropBackground(surface);
    }
}

void X11WindowPresenter::mapWindow(Surface& surface) {
    surface.mapOnPut = false;
    auto window = surface.window.lock();
    if (window && surface.overrideRedirect) {
        // Stacked before it is mapped: it never shows above a window the kit keeps in front of it.
        bringToFront(surface, *window);
    }
    if (window && !surface.overrideRedirect) {
        // A window manager removes the state of a window it lets go (EWMH): a window shown again
        // asks anew to be kept above, or it would come up in the normal layer, under a window of
        // its level.
        if (window->level() > windowserver::windowLevelForKey(windowserver::WindowLevelKey::normal)) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, surface.id, atoms_->netWmState,
                                XCB_ATOM_ATOM, 32, 1, &atoms_->netWmStateAbove);
        } else {
            xcb_delete_property(connection_, surface.id, atoms_->netWmState);
        }
    }
    xcb_map_window(connection_, surface.id);
    if (window && !surface.overrideRedirect) {
        // Made active when it is the kit's key window: the window manager may not do so by itself
        // for a window of an application that already has one on screen.
        bringToFront(surface, *window);
    }
}

bool X11WindowPresenter::cameForward(int windowNumber, const std::vector<int>& order) const {
    const auto now = std::find(order.begin(), order.end(), windowNumber);
    const auto before = std::find(kitOrder_.begin(), kitOrder_.end(), windowNumber);
    if (now == order.end() || before == kitOrder_.end()) {
        return false;
    }
    // A window that was in front of it is behind it now.
    return std::any_of(kitOrder_.begin(), before, [&](int other) {
        const auto at = std::find(order.begin(), order.end(), other);
        return at != order.end() && at > now;
    });
}

void X11WindowPresenter::bringToFront(Surface& surface, const ui::Window& window) {
    if (!surface.overrideRedirect) {
        if (window.isKeyWindow()) {
            // Activated as for the person's input: raised and given the keyboard, which the kit
            // sends to it from now on.
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = surface.id;
            message.type = atoms_->netActiveWindow;
            message.data.data32[0] = 1;  // an application asks
            message.data.data32[1] = lastInputTime_;
            xcb_send_event(connection_, 0, root_,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&message));
        }
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, surface.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        return;
    }
    // The nearest of the program's override-redirect windows on screen in front of it, by level
    // and then by order.
    std::optional<std::uint32_t> inFront;
    for (const auto& other : ui::Application::shared()->orderedWindows()) {
        if (other.get() == &window) {
            break;
        }
        auto found = surfaces_.find(other->windowNumber());
        if (found != surfaces_.end() && found->second.overrideRedirect && found->second.mapped &&
            !found->second.mapOnPut) {
            inFront = found->second.id;
        }
    }
    if (inFront) {
        const std::uint32_t values[] = {*inFront, XCB_STACK_MODE_BELOW};
        xcb_configure_window(connection_, surface.id,
                             XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    } else {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection_, surface.id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
}

void X11WindowPresenter::placedAt(Surface& surface, int x, int y) {
    if (!surface.mapped) {
        return;  // hidden by the kit: where it was let go is no place of the kit's window
    }
    if (surface.settleBy) {
        // Another place meanwhile may be from before the window manager took the request up.
        if (x == surface.x && y == surface.y) {
            surface.settleBy.reset();
            windowsDidChange();
        }
        return;
    }
    if (x != surface.x || y != surface.y) {
        adoptPlace(surface, x, y);
    }
}

std::optional<Point> X11WindowPresenter::rootPlaceOf(const Surface& surface) {
    auto* reply = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, surface.id, root_, 0, 0), nullptr);
    if (reply == nullptr) {
        return std::nullopt;
    }
    const Point at(reply->dst_x, reply->dst_y);
    std::free(reply);
    return at;
}

void X11WindowPresenter::adoptPlace(Surface& surface, int x, int y) {
    surface.x = x;
    surface.y = y;
    auto window = surface.window.lock();
    if (!window) {
        return;
    }
    // The kit's frame goes around the part of it the X window shows; positions are root pixels.
    const Rect content = screenRectOfRoot(Rect(x, y, surface.shown.width(), surface.shown.height()));
    window->setFrameOrigin(
        Point(content.minX() - surface.shown.minX(), content.minY() - surface.shown.minY()));
}

// Where the window's frame starts in its surface's picture, which shows the part of it on screen.
Point X11WindowPresenter::pictureTopLeft(const Surface& surface, const ui::Window& window) {
    return Point(-surface.shown.minX() * surface.scale,
                 -(window.frame().height() - surface.shown.maxY()) * surface.scale);
}

void X11WindowPresenter::paint(Surface& surface, ui::Window& window) {
    if (!surface.damaged && surface.renders > 0 && surface.drawnGeneration == ui::displayGeneration()) {
        return;  // nothing the picture is drawn from changed since it was drawn
    }
    // The picture is drawn into the same pixels each time (a window's picture is as large as the
    // window: megabytes for a full-screen one, not to be allocated and cleared anew every frame).
    if (surface.picture == nullptr) {
        surface.picture = pictureOfSize(surface.width, surface.height);
        surface.pictureIsWhole = false;
        if (surface.picture == nullptr) {
            return;
        }
    }
    const render::WindowRenderer renderer(render::RenderOptions{surface.scale});
    const Point topLeft = pictureTopLeft(surface, window);
    // When all that changed since the last picture is the pictures some of the window's layers
    // show (a preview's window picture coming), only where they are is drawn again, over the last
    // picture: it is whole in the pixels kept for it.
    bool partly = false;
    Rect area;
    if (surface.renders > 0 && surface.pictureIsWhole) {
        if (const auto changed = ui::pictureChangesSince(surface.drawnGeneration); changed && !changed->empty()) {
            const Rect bounds(0, 0, surface.picture->width(), surface.picture->height());
            partly = true;
            for (const void* layer : *changed) {
                const auto where = renderer.pictureArea(window, layer, topLeft, surface.scale);
                if (!where) {
                    partly = false;
                    break;
                }
                area = area.isEmpty() ? overlapOf(*where, bounds) : unionOf(area, overlapOf(*where, bounds));
            }
        }
    }
    if (partly && area.isEmpty() && !surface.damaged) {
        surface.drawnGeneration = ui::displayGeneration();
        return;  // none of the pictures is this window's
    }
    // Shared with the server, the last picture put may not have been read yet.
    surface.picture->waitUntilRead();
    cairo_surface_t* picture = surface.picture->surface();
    cairo_t* cr = cairo_create(picture);
    if (partly) {
        cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
        cairo_clip(cr);
    }
    // An X window with no alpha of its own shows what the kit leaves transparent over the window's
    // background.
    const Color underneath = surface.translucent ? Color::clear() : opaqueBackgroundOf(window);
    if (!partly || !area.isEmpty()) {
        renderer.drawReplacing(cr, window, topLeft, surface.scale, underneath);
        ++surface.renders;
        surface.partialRenders += partly ? 1 : 0;
    }
    cairo_destroy(cr);
    cairo_surface_flush(picture);
    surface.pictureIsWhole = true;
    // Read after drawing: what the views set while they drew (their recorded drawings) is in this
    // picture already and must not make the next look draw again.
    surface.drawnGeneration = ui::displayGeneration();

    const unsigned char* data = cairo_image_surface_get_data(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const std::size_t rowBytes = static_cast<std::size_t>(stride);
    const std::size_t rowCount = static_cast<std::size_t>(surface.height);
    std::vector<std::uint64_t> rows(rowCount);
    const auto fingerprint = [&](bool onlyDrawn) {
        // Rows outside what was drawn again are as they were put last.
        const bool known = onlyDrawn && partly && surface.shownRows.size() == rowCount;
        const std::size_t top = known ? static_cast<std::size_t>(std::max(0.0, area.minY())) : 0;
        const std::size_t bottom =
            known ? std::min(rowCount, static_cast<std::size_t>(std::max(0.0, area.maxY()))) : rowCount;
        for (std::size_t row = 0; row < rowCount; ++row) {
            rows[row] = row >= top && row < bottom ? rowFingerprint(data + row * rowBytes, rowBytes)
                                                   : surface.shownRows[row];
        }
    };
    // Only the rows between the first and the last that differ from what the server shows go to
    // it (a moved selection changes a band of the picture, not all of it); all of them when the
    // server lost its pixels or never had them.
    const bool whole = surface.damaged || surface.shownRows.size() != rowCount;
    int first = 0;
    int last = surface.height - 1;
    if (!whole) {
        fingerprint(true);
        while (first <= last &&
               surface.shownRows[static_cast<std::size_t>(first)] == rows[static_cast<std::size_t>(first)]) {
            ++first;
        }
        while (last >= first &&
               surface.shownRows[static_cast<std::size_t>(last)] == rows[static_cast<std::size_t>(last)]) {
            --last;
        }
        if (first > last) {
            return;  // the same picture as on screen
        }
    }
    // A managed window is mapped by the window manager once it has framed it, a while after the
    // program asked: a picture put on the window before then is lost, and the window would show
    // empty until the program answered the server's exposure. Put into its background first, the
    // picture is there the moment the window is.
    const bool throughBackground = putsPixelsDirectly_ && !surface.overrideRedirect;
    if (surface.mapOnPut && !throughBackground) {
        mapWindow(surface);
    }
    if (throughBackground) {
        putThroughBackground(surface, first, last + 1);
        if (surface.mapOnPut) {
            mapWindow(surface);
        }
    } else if (putsPixelsDirectly_) {
        const unsigned int request = surface.picture->put(
            surface.id, gcFor(surface), surface.translucent ? 32 : rootDepth_, first, last + 1);
        if (first == 0 && last == surface.height - 1 && surface.mapped) {
            surface.wholePictureRequest = request;
        }
    } else {
        if (surface.target == nullptr) {
            surface.target = createSurface(surface.id, surface.width, surface.height,
                                           surface.translucent ? argbVisual_ : rootVisual_);
        }
        if (surface.target == nullptr) {
            return;
        }
        cairo_t* screen = cairo_create(surface.target);
        cairo_set_operator(screen, CAIRO_OPERATOR_SOURCE);
        cairo_rectangle(screen, 0, first, surface.width, last + 1 - first);
        cairo_clip(screen);
        cairo_set_source_surface(screen, picture, 0, 0);
        cairo_paint(screen);
        cairo_destroy(screen);
        cairo_surface_flush(surface.target);
    }
    if (whole) {
        // All of it goes anyway: the rows are read for the next drawing's comparison while the
        // server takes the picture up, not before it is sent (megabytes for a full-screen window).
        xcb_flush(connection_);
        fingerprint(false);
    }
    surface.shownRows = std::move(rows);
    surface.damaged = false;
    ++surface.paints;
}

void X11WindowPresenter::putThroughBackground(Surface& surface, int top, int bottom) {
    const std::uint8_t depth = surface.translucent ? 32 : rootDepth_;
    const bool made = surface.background == 0;
    if (made) {
        surface.background = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, depth, surface.background, surface.id,
                          static_cast<std::uint16_t>(surface.width),
                          static_cast<std::uint16_t>(surface.height));
        // A new pixmap holds nothing yet.
        top = 0;
        bottom = surface.height;
    }
    surface.picture->put(surface.background, gcFor(surface), depth, top, bottom);
    if (made) {
        xcb_change_window_attributes(connection_, surface.id, XCB_CW_BACK_PIXMAP, &surface.background);
    }
    // Painted from the background by the server (nothing while the window is not viewable).
    xcb_clear_area(connection_, 0, surface.id, 0, static_cast<std::int16_t>(top),
                   static_cast<std::uint16_t>(surface.width), static_cast<std::uint16_t>(bottom - top));
}

void X11WindowPresenter::dropBackground(Surface& surface) {
    if (surface.background == 0) {
        return;
    }
    const std::uint32_t none = surface.translucent ? 0u : std::uint32_t{XCB_BACK_PIXMAP_NONE};
    xcb_change_window_attributes(
        connection_, surface.id,
        surface.translucent ? std::uint32_t{XCB_CW_BACK_PIXEL} : std::uint32_t{XCB_CW_BACK_PIXMAP}, &none);
    xcb_free_pixmap(connection_, surface.background);
    surface.background = 0;
}

std::unique_ptr<X11Picture> X11WindowPresenter::pictureOfSize(int width, int height) {
    if (preparedPicture_ != nullptr && preparedPicture_->width() == width &&
        preparedPicture_->height() == height) {
        return std::move(preparedPicture_);
    }
    return X11Picture::make(width, height, connection_, sharesPictures_);
}

cairo_surface_t* X11WindowPresenter::createSurface(std::uint32_t window,
                                                   int width,
                                                   int height,
                                                   std::uint32_t visualId) {
    xcb_visualtype_t* visual = visualOf(screenOf(connection_, screen_), visualId != 0 ? visualId : rootVisual_);
    if (visual == nullptr) {
        return nullptr;
    }
    cairo_surface_t* surface = cairo_xcb_surface_create(connection_, window, visual, width, height);
    if (device_ == nullptr && cairo_surface_get_device(surface) != nullptr) {
        device_ = cairo_device_reference(cairo_surface_get_device(surface));
    }
    return surface;
}

std::uint32_t X11WindowPresenter::gcFor(const Surface& surface) {
    if (!surface.translucent) {
        return gc_;
    }
    if (argbGc_ == 0) {
        // A graphics context serves drawables of the depth it was made on.
        argbGc_ = xcb_generate_id(connection_);
        xcb_create_gc(connection_, argbGc_, surface.id, 0, nullptr);
    }
    return argbGc_;
}

// ---- Where windows go

void X11WindowPresenter::readMonitors() {
    if (auto* geometry = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, root_), nullptr)) {
        rootWidth_ = geometry->width;
        rootHeight_ = geometry->height;
        std::free(geometry);
    }
    const bool watch = monitorsChangedEvent_ == 0;
    x11::X11Monitors monitors(x11::X11Monitors::read(connection_, root_, watch), rootWidth_, rootHeight_);
    monitorsChangedEvent_ = x11::X11Monitors::changeEvent(connection_);
    monitors_.clear();
    for (const auto& monitor : monitors.monitors()) {
        monitors_.push_back(Monitor{monitor.x, monitor.y, monitor.width, monitor.height});
    }
}

Rect X11WindowPresenter::screenRectOfRoot(Rect rootRect) const {
    const Monitor& primary = monitors_.front();
    return Rect(rootRect.minX() - primary.x, primary.y + primary.height - rootRect.maxY(), rootRect.width(),
                rootRect.height());
}

Rect X11WindowPresenter::rootRectOfScreen(Rect screenRect) const {
    const Monitor& primary = monitors_.front();
    return Rect(primary.x + screenRect.minX(), primary.y + primary.height - screenRect.maxY(),
                screenRect.width(), screenRect.height());
}

bool X11WindowPresenter::compositorRuns() {
    auto* reply = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atoms_->compositorSelection), nullptr);
    const bool owned = reply != nullptr && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

void X11WindowPresenter::preparePicture() {
    pictureAsked_ = true;
    if (preparedPicture_ == nullptr && !monitors_.empty()) {
        const Monitor* holder = &monitors_.front();
        if (auto* pointer =
                xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)) {
            holder = &monitorAt(pointer->root_x, pointer->root_y);
            std::free(pointer);
        }
        if (auto picture = X11Picture::make(holder->width, holder->height, connection_, sharesPictures_)) {
            // Fresh large memory is mapped lazily: writing it now takes the page faults here, not at
            // the first drawing.
            picture->touch(root_);
            preparedPicture_ = std::move(picture);
            preparedFor_ = Rect(holder->x, holder->y, holder->width, holder->height);
        }
    }
    drawAhead();
}

void X11WindowPresenter::prepareDrawing(const std::shared_ptr<ui::Window>& window) {
    // Drawn before: what is new is a picture set into it (a window's, in a preview pane), scaled
    // now for the frame that draws it, or, when it is hidden before that frame comes, for its next
    // showing.
    if (window) {
        auto found = surfaces_.find(window->windowNumber());
        if (found != surfaces_.end() && found->second.renders > 0) {
            const Surface& surface = found->second;
            render::WindowRenderer(render::RenderOptions{surface.scale})
                .preparePictures(*window, pictureTopLeft(surface, *window), surface.scale);
            // On screen, it is drawn in the next turn of the main run loop, not when the frame
            // interval since its last picture is over: a preview's picture comes a few
            // milliseconds after the showing's first frame, and would wait out the rest.
            if (surface.mapped && window->isVisible()) {
                scheduleLook(std::chrono::milliseconds(0));
            }
            return;
        }
    }
    drawAhead_ = window;
    if (pictureAsked_) {
        drawAhead();
    }
}

void X11WindowPresenter::drawAhead() {
    auto window = std::exchange(drawAhead_, nullptr);
    // A window shown already has its own picture; one of another size would not be drawn as shown.
    if (!window || window->isVisible() || preparedPicture_ == nullptr || !preparedFor_) {
        return;
    }
    const double scale =
        render::isDrawableScale(window->backingScaleFactor()) ? window->backingScaleFactor() : 1.0;
    if (clampPixels(preparedFor_->width() * scale) != preparedPicture_->width() ||
        clampPixels(preparedFor_->height() * scale) != preparedPicture_->height()) {
        return;
    }
    // Where it will show: it covers the monitor under the pointer, as the picture does. What the
    // drawing keeps (laid-out text, glyphs, shadows) serves the first showing; its pixels are drawn
    // over then.
    window->setFrame(screenRectOfRoot(*preparedFor_), false);
    cairo_surface_t* picture = preparedPicture_->surface();
    cairo_t* cr = cairo_create(picture);
    render::WindowRenderer(render::RenderOptions{scale})
        .drawReplacing(cr, *window, Point(0, 0), scale, opaqueBackgroundOf(*window));
    cairo_destroy(cr);
    cairo_surface_flush(picture);
    // Its X window made now too, unmapped, at the place and size it will show at: the first showing
    // then asks the server nothing (whether a compositor runs) behind whatever else the server is
    // doing, and maps a window that has its size already.
    Surface& surface = surfaceFor(window);
    surface.madeAhead = true;
    place(surface, *window);
    xcb_flush(connection_);
}

const X11WindowPresenter::Monitor& X11WindowPresenter::monitorAt(int rootX, int rootY) const {
    for (const auto& monitor : monitors_) {
        if (rootX >= monitor.x && rootX < monitor.x + monitor.width && rootY >= monitor.y &&
            rootY < monitor.y + monitor.height) {
            return monitor;
        }
    }
    return monitors_.front();
}

Rect X11WindowPresenter::workAreaAt(int rootX, int rootY) {
    const Monitor* holder = &monitorAt(rootX, rootY);
    const Rect monitor(holder->x, holder->y, holder->width, holder->height);
    // The window manager's work area (the root less its panels' struts) of the current desktop.
    std::uint32_t desktop = 0;
    if (auto* current = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, root_, atoms_->netCurrentDesktop, XCB_ATOM_CARDINAL, 0, 1),
            nullptr)) {
        if (current->format == 32 && xcb_get_property_value_length(current) >= 4) {
            desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(current));
        }
        std::free(current);
    }
    Rect area = monitor;
    if (desktop < 1024) {
        if (auto* reply = xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, root_, atoms_->netWorkarea, XCB_ATOM_CARDINAL, desktop * 4, 4),
                nullptr)) {
            if (reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
                const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
                const double left = std::max<double>(monitor.minX(), values[0]);
                const double top = std::max<double>(monitor.minY(), values[1]);
                const double right = std::min<double>(monitor.maxX(), static_cast<double>(values[0]) + values[2]);
                const double bottom = std::min<double>(monitor.maxY(), static_cast<double>(values[1]) + values[3]);
                if (right > left && bottom > top) {
                    area = Rect(left, top, right - left, bottom - top);
                }
            }
            std::free(reply);
        }
    }
    return area;
}

bool X11WindowPresenter::isOnAMonitor(const ui::Window& window) const {
    const Rect frame = rootRectOfScreen(window.frame());
    return std::any_of(monitors_.begin(), monitors_.end(), [&](const Monitor& m) {
        return frame.minX() >= m.x && frame.maxX() <= m.x + m.width && frame.minY() >= m.y &&
               frame.maxY() <= m.y + m.height;
    });
}

void X11WindowPresenter::placeOnScreen(ui::Window& window) {
    const Rect frame = rootRectOfScreen(window.frame());
    const bool onAMonitor = isOnAMonitor(window);
    double left = frame.minX();
    double top = frame.minY();
    Rect area;
    if (onAMonitor) {
        area = workAreaAt(clampPixels(frame.midX()), clampPixels(frame.midY()));
    } else {
        // Where the person looks: the monitor under the pointer, a little above its middle, as
        // Window::center() places a window.
        int pointerX = 0;
        int pointerY = 0;
        if (auto* pointer = xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr)) {
            pointerX = pointer->root_x;
            pointerY = pointer->root_y;
            std::free(pointer);
        }
        area = workAreaAt(pointerX, pointerY);
        left = area.minX() + (area.width() - frame.width()) / 2;
        top = area.minY() + (area.height() - frame.height()) / 3;
    }
    // Inside the work area; a larger window keeps its top left (its title bar) there. The window
    // manager's borders lie outside the kit's frame (its title bar within it, the kit's being the
    // taller): they get room on the sides and below.
    area = Rect(area.minX() + kFrameBorderRoom, area.minY(), std::max(0.0, area.width() - 2 * kFrameBorderRoom),
                std::max(0.0, area.height() - kFrameBorderRoom));
    left = std::max(area.minX(), std::min(left, area.maxX() - frame.width()));
    top = std::max(area.minY(), std::min(top, area.maxY() - frame.height()));
    left = std::round(left);
    top = std::round(top);
    if (left != frame.minX() || top != frame.minY()) {
        window.setFrameOrigin(screenRectOfRoot(Rect(left, top, frame.width(), frame.height())).origin);
    }
}

void X11WindowPresenter::keepOnItsMonitor(ui::Window& window) {
    // No window manager keeps a window without a frame on screen: one the program shows partly off
    // every monitor (a window never placed) moves, as little as it takes, onto the monitor under its
    // middle (the first, when none is).
    const Rect frame = rootRectOfScreen(window.frame());
    const Monitor& monitor = monitorAt(clampPixels(frame.midX()), clampPixels(frame.midY()));
    const double left = std::round(std::max<double>(
        monitor.x, std::min(frame.minX(), static_cast<double>(monitor.x + monitor.width) - frame.width())));
    const double top = std::round(std::max<double>(
        monitor.y, std::min(frame.minY(), static_cast<double>(monitor.y + monitor.height) - frame.height())));
    if (left != frame.minX() || top != frame.minY()) {
        window.setFrameOrigin(screenRectOfRoot(Rect(left, top, frame.width(), frame.height())).origin);
    }
}

// ---- Popup menus

void X11WindowPresenter::grab(Surface& surface) {
    // Owner events: the program's own windows (the tray icon) still get their clicks; every other
    // click comes to the menu, which closes.
    auto* pointer = xcb_grab_pointer_reply(
        connection_,
        xcb_grab_pointer(connection_, 1, surface.id,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                             XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool pointerHeld = pointer != nullptr && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointer);
    auto* keyboard = xcb_grab_keyboard_reply(
        connection_,
        xcb_grab_keyboard(connection_, 1, surface.id, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool keyboardHeld = keyboard != nullptr && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(keyboard);
    if (pointerHeld && keyboardHeld) {
        surface.grabbed = true;
        return;
    }
    // Another client holds one of them (its own menu, a drag): given back; the look tries again.
    if (pointerHeld) {
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    }
    if (keyboardHeld) {
        xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    }
}

void X11WindowPresenter::releaseGrab(Surface& surface) {
    if (!surface.grabbed) {
        return;
    }
    surface.grabbed = false;
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    if (surface.focusBefore > XCB_INPUT_FOCUS_POINTER_ROOT) {
        // That window may be gone meanwhile: then the refusal is no news.
        std::free(xcb_request_check(connection_, xcb_set_input_focus_checked(connection_, XCB_INPUT_FOCUS_PARENT,
                                                                             surface.focusBefore, XCB_CURRENT_TIME)));
        surface.focusBefore = 0;
    }
    xcb_flush(connection_);
}

void X11WindowPresenter::popUpMenuOpened(const std::shared_ptr<ui::PopUpButton>& popUp) {
    auto window = popUp->window();
    if (!window) {
        return;
    }
    const Rect inWindow = popUp->convertRectToWindow(popUp->bounds());
    const Rect button(window->convertPointToScreen(inWindow.origin), inWindow.size);
    const Rect onRoot = rootRectOfScreen(button);
    const Rect area = workAreaAt(clampPixels(onRoot.midX()), clampPixels(onRoot.midY()));
    // Shown while the kit shows it (its window list holds it).
    StatusMenuWindow::showForPopUp(popUp, button, screenRectOfRoot(area));
    windowsDidChange();
}

void X11WindowPresenter::releaseGrabsOfClosedMenus() {
    // Held until the next look, the grab would take the person's next click (on what the chosen
    // item just showed) for one that closes the menu, and keep it from every other client.
    for (auto& [number, surface] : surfaces_) {
        auto window = surface.window.lock();
        if (surface.grabbed && (!window || !isShown(*window))) {
            releaseGrab(surface);
        }
    }
}

bool X11WindowPresenter::pressClosesPopup(int rootX, int rootY) {
    for (auto& [number, surface] : surfaces_) {
        if (!surface.grabbed) {
            continue;
        }
        const bool inside = rootX >= surface.x && rootX < surface.x + surface.width && rootY >= surface.y &&
                            rootY < surface.y + surface.height;
        if (inside) {
            return false;
        }
        releaseGrab(surface);
        if (auto menu = std::dynamic_pointer_cast<StatusMenuWindow>(surface.window.lock())) {
            menu->dismiss();
        }
        windowsDidChange();
        return true;
    }
    return false;
}

void X11WindowPresenter::destroy(Surface& surface) {
    keepOnHandOver(surface.id);
    surface.picture.reset();
    if (surface.background != 0) {
        xcb_free_pixmap(connection_, surface.background);
    }
    if (surface.target != nullptr) {
        cairo_surface_finish(surface.target);
        cairo_surface_destroy(surface.target);
        surface.target = nullptr;
    }
    xcb_destroy_window(connection_, surface.id);
}

void X11WindowPresenter::destroyedByAnother(std::map<int, Surface>::iterator found) {
    Surface& surface = found->second;
    log("Another client destroyed the X window of \"" + surface.title + "\"; it is made again when shown");
    if (surface.grabbed) {
        // The grabs went with the window.
        surface.grabbed = false;
        surface.focusBefore = 0;
    }
    surface.picture.reset();
    if (surface.background != 0) {
        xcb_free_pixmap(connection_, surface.background);  // the pixmap outlives the window
    }
    if (surface.target != nullptr) {
        cairo_surface_finish(surface.target);
        cairo_surface_destroy(surface.target);
    }
    auto window = surface.window.lock();
    surfaces_.erase(found);
    // What the person sees is the window gone, as if closed: the kit takes it off screen (without
    // the close, which may end a page or the program), and showing it again makes a new X window.
    if (window && window->isVisible()) {
        window->orderOut();
    }
    windowsDidChange();
}

bool X11WindowPresenter::focusIsOurs() {
    auto* reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
    const bool ours = reply != nullptr && surfaceOfNative(reply->focus) != nullptr;
    std::free(reply);
    return ours;
}

X11WindowPresenter::Surface* X11WindowPresenter::surfaceOfNative(std::uint32_t id) {
    for (auto& [number, surface] : surfaces_) {
        if (surface.id == id) {
            return &surface;
        }
    }
    return nullptr;
}

std::optional<std::uint32_t> X11WindowPresenter::nativeWindow(int windowNumber) const {
    auto found = surfaces_.find(windowNumber);
    if (found == surfaces_.end()) {
        return std::nullopt;
    }
    return found->second.id;
}

int X11WindowPresenter::paintCount(int windowNumber) const {
    auto found = surfaces_.find(windowNumber);
    return found == surfaces_.end() ? 0 : found->second.paints;
}

int X11WindowPresenter::renderCount(int windowNumber) const {
    auto found = surfaces_.find(windowNumber);
    return found == surfaces_.end() ? 0 : found->second.renders;
}

int X11WindowPresenter::partialRenderCount(int windowNumber) const {
    auto found = surfaces_.find(windowNumber);
    return found == surfaces_.end() ? 0 : found->second.partialRenders;
}

std::optional<Rect> X11WindowPresenter::nativeFrame(int windowNumber) const {
    auto found = surfaces_.find(windowNumber);
    if (found == surfaces_.end()) {
        return std::nullopt;
    }
    const Surface& s = found->second;
    return Rect(s.x, s.y, s.width, s.height);
}

Point X11WindowPresenter::locationInWindow(const Surface& surface, int x, int y) const {
    return Point(surface.shown.minX() + x / surface.scale, surface.shown.maxY() - y / surface.scale);
}

// ---- Events

bool X11WindowPresenter::processEvents(std::chrono::milliseconds wait) {
    return x11::pumpEvents(
        connection_, wait,
        [this](const void* event) {
            readHandOver(event);
            handle(event);
        },
        [this] { return checkConnection(); });
}

void X11WindowPresenter::startEventThread() {
    if (thread_.joinable()) {
        return;
    }
    source_ = dispatch::RunLoopSource::make();
    dispatch::RunLoop::main().addSource(source_);
    std::weak_ptr<X11WindowPresenter> weak = weak_from_this();
    auto source = source_;
    thread_ = std::thread([this, weak, source] {
        while (!stopping_) {
            xcb_generic_event_t* raw = xcb_wait_for_event(connection_);
            if (raw == nullptr) {
                source->signal([weak] {
                    if (auto self = weak.lock()) {
                        self->checkConnection();
                    }
                });
                return;
            }
            readHandOver(raw);
            std::shared_ptr<xcb_generic_event_t> event(raw, std::free);
            source->signal([weak, event] {
                if (auto self = weak.lock()) {
                    self->handle(event.get());
                }
            });
        }
    });
}

void X11WindowPresenter::handle(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    switch (event->response_type & ~0x80) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            // Key and button events keep their time at the same place (the tray's clicks count too).
            lastInputTime_ = static_cast<const xcb_key_press_event_t*>(raw)->time;
            break;
        default:
            break;
    }
    if (filter_ && filter_(raw)) {
        return;
    }
    if (monitorsChangedEvent_ != 0 && (event->response_type & ~0x80) == monitorsChangedEvent_) {
        readMonitors();
        windowsDidChange();
        return;
    }
    switch (event->response_type & ~0x80) {
        case XCB_EXPOSE: {
            const auto* expose = static_cast<const xcb_expose_event_t*>(raw);
            if (Surface* surface = surfaceOfNative(expose->window)) {
                // The server painted what was bared from the background: the picture on screen.
                if (surface->background != 0) {
                    break;
                }
                // The exposure a map causes comes after the picture put with the map: drawing
                // the whole window again for it would put megabytes for nothing.
                if (surface->wholePictureRequest &&
                    static_cast<std::int32_t>(event->full_sequence - *surface->wholePictureRequest) < 0) {
                    break;
                }
                surface->damaged = true;
                windowsDidChange();
            }
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(raw);
            if (Surface* surface = surfaceOfNative(reparent->window);
                surface && reparent->event == reparent->window) {
                surface->inFrame = reparent->parent != root_;
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = static_cast<const xcb_map_notify_event_t*>(raw);
            if (Surface* surface = surfaceOfNative(map->window)) {
                surface->viewable = true;
                windowsDidChange();
            }
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = static_cast<const xcb_configure_notify_event_t*>(raw);
            Surface* surface = surfaceOfNative(configure->window);
            if (surface == nullptr || configure->event != configure->window) {
                break;
            }
            // From before the last request that moved it: what that request asked is still to come.
            if (surface->configureRequest &&
                static_cast<std::int32_t>(event->full_sequence - *surface->configureRequest) < 0) {
                break;
            }
            // The window manager's own report gives the place on the root; the server's is within
            // the parent at the time: the root until the window manager takes the window into its
            // frame, then the frame. (Asked of the server when read, the place of a report from
            // before the window went into the frame would be where the frame was at that moment.)
            if ((event->response_type & 0x80) != 0 || surface->overrideRedirect || !surface->inFrame) {
                placedAt(*surface, configure->x, configure->y);
            } else if (auto at = rootPlaceOf(*surface)) {
                placedAt(*surface, clampPixels(at->x), clampPixels(at->y));
            }
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            // The presenter forgets a window before it destroys it: this one another client
            // destroyed.
            const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(raw);
            for (auto it = surfaces_.begin(); it != surfaces_.end(); ++it) {
                if (it->second.id == destroyed->window) {
                    destroyedByAnother(it);
                    break;
                }
            }
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* unmap = static_cast<const xcb_unmap_notify_event_t*>(raw);
            if (Surface* surface = surfaceOfNative(unmap->window)) {
                surface->viewable = false;
                surface->focused = false;
            }
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = static_cast<const xcb_property_notify_event_t*>(raw);
            if (property->window == root_ && property->atom == atoms_->netActiveWindow &&
                watchingActiveWindow_ && handedOver()) {
                // The window manager made a window active (read where the events are read, before
                // this): a window waiting for that goes now; one that closes later goes at once.
                for (auto& [number, surface] : surfaces_) {
                    if (surface.hideBy) {
                        surface.hideBy = dispatch::now();
                        windowsDidChange();
                    }
                }
            }
            break;
        }
        case XCB_FOCUS_OUT: {
            // The keyboard went from the key window to a window that is not the program's (another
            // client's, one the window manager names active or not, or none): the application is no
            // longer the active one, as when a person clicks another application's window. A grab
            // (a menu's, the keyboard taken for a recording) moves no focus; a focus change while
            // a grab lasts does.
            const auto* focus = static_cast<const xcb_focus_out_event_t*>(raw);
            Surface* surface = surfaceOfNative(focus->event);
            auto window = surface != nullptr ? surface->window.lock() : nullptr;
            if (window && window->isKeyWindow() && surface->focused && surface->viewable &&
                dynamic_cast<StatusMenuWindow*>(window.get()) != nullptr && focus->mode != XCB_NOTIFY_MODE_GRAB &&
                focus->mode != XCB_NOTIFY_MODE_UNGRAB && focus->detail != XCB_NOTIFY_DETAIL_INFERIOR &&
                focus->detail != XCB_NOTIFY_DETAIL_POINTER) {
                // An open menu's focus moved by another client: the window manager finishing an
                // activation it began before the menu opened (under load, a while later). The
                // keys are the menu's until it closes, so it takes the focus back.
                xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_PARENT, surface->id, XCB_CURRENT_TIME);
                xcb_flush(connection_);
                break;
            }
            if (window && window->isKeyWindow() && focus->mode != XCB_NOTIFY_MODE_GRAB &&
                focus->mode != XCB_NOTIFY_MODE_UNGRAB && focus->detail != XCB_NOTIFY_DETAIL_INFERIOR &&
                focus->detail != XCB_NOTIFY_DETAIL_POINTER && !focusIsOurs()) {
                ui::Application::shared()->deactivate();
                windowsDidChange();
            }
            break;
        }
        case XCB_KEY_PRESS:
            handleKey(raw, true);
            break;
        case XCB_KEY_RELEASE:
            handleKey(raw, false);
            break;
        case XCB_BUTTON_PRESS:
            handleButton(raw, true);
            break;
        case XCB_BUTTON_RELEASE:
            handleButton(raw, false);
            break;
        case XCB_MOTION_NOTIFY:
            handleMotion(raw);
            break;
        case XCB_LEAVE_NOTIFY: {
            const auto* leave = static_cast<const xcb_leave_notify_event_t*>(raw);
            if (Surface* surface = surfaceOfNative(leave->event)) {
                if (auto window = surface->window.lock()) {
                    window->mouseExited();
                    windowsDidChange();
                }
            }
            break;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto* message = static_cast<const xcb_client_message_event_t*>(raw);
            if (message->type == atoms_->wmProtocols && message->data.data32[0] == atoms_->wmDeleteWindow) {
                if (Surface* surface = surfaceOfNative(message->window)) {
                    if (auto window = surface->window.lock()) {
                        window->performClose();
                        windowsDidChange();
                    }
                }
            }
            break;
        }
        case 0: {
            const auto* error = static_cast<const xcb_generic_error_t*>(raw);
            log("The X server refused a request of the window presenter (error " +
                std::to_string(error->error_code) + ", request " + std::to_string(error->major_code) + ")");
            break;
        }
        default:
            break;
    }
}

void X11WindowPresenter::handleKey(const void* raw, bool down) {
    const auto* key = static_cast<const xcb_key_press_event_t*>(raw);
    Surface* surface = surfaceOfNative(key->event);
    // A window the kit hid stays on screen only until another window is made active: its input is
    // not the kit's.
    if (surface == nullptr || surface->hideBy || keySymbols_ == nullptr) {
        return;
    }
    auto window = surface->window.lock();
    if (!window) {
        return;
    }
    const std::uint32_t plain = xcb_key_symbols_get_keysym(keySymbols_, key->detail, 0);
    const std::uint32_t shifted = xcb_key_symbols_get_keysym(keySymbols_, key->detail, 1);
    auto code = keyMap_.keyCode(plain);
    if (!code) {
        return;
    }
    ui::ModifierFlags flags = keyMap_.flags(key->state);
    auto app = ui::Application::shared();
    if (!app->isActive()) {
        app->activate(false);
    }
    if (const events::EventFlags modifier = events::modifierFlagOfKey(*code); modifier != 0) {
        // The state is the one before the key: the key's own flag changes with it.
        flags = down ? (flags | modifier) : (flags & ~modifier);
        app->sendEvent(ui::Event::keyEvent(events::EventType::flagsChanged, *code, {}, flags, window));
    } else {
        const bool useShifted = (key->state & x11::masks::shift) != 0 && shifted != 0;
        const std::string text = textForKeysym(useShifted ? shifted : plain);
        app->sendEvent(ui::Event::keyEvent(down ? events::EventType::keyDown : events::EventType::keyUp,
                                           *code, text, flags, window));
    }
    releaseGrabsOfClosedMenus();  // Return and Escape close a menu
    windowsDidChange();
}

void X11WindowPresenter::handleButton(const void* raw, bool down) {
    const auto* button = static_cast<const xcb_button_press_event_t*>(raw);
    releaseGrabsOfClosedMenus();
    if (down && pressClosesPopup(button->root_x, button->root_y)) {
        swallowedButton_ = button->detail;
        return;
    }
    if (!down && swallowedButton_ == button->detail) {
        swallowedButton_ = 0;  // the release of the click that closed a menu
        return;
    }
    Surface* surface = surfaceOfNative(button->event);
    if (surface == nullptr || surface->hideBy) {
        return;
    }
    auto window = surface->window.lock();
    if (!window) {
        return;
    }
    auto app = ui::Application::shared();
    const Point location = locationInWindow(*surface, button->event_x, button->event_y);
    const ui::ModifierFlags flags = keyMap_.flags(button->state);
    if (button->detail == 4 || button->detail == 5) {
        if (down) {
            app->sendEvent(ui::Event::scrollEvent(location, 0, button->detail == 4 ? 1 : -1, window));
        }
        windowsDidChange();
        return;
    }
    if (button->detail != 1 && button->detail != 3) {
        return;
    }
    if (down) {
        const bool continues = lastClick_.window == button->event && lastClick_.button == button->detail &&
                               button->time - lastClick_.time <= kDoubleClickTime &&
                               std::abs(button->event_x - lastClick_.x) <= kDoubleClickDistance &&
                               std::abs(button->event_y - lastClick_.y) <= kDoubleClickDistance;
        lastClick_ = Click{button->event,
                           button->time,
                           button->event_x,
                           button->event_y,
                           continues ? lastClick_.count + 1 : 1,
                           button->detail};
        if (!app->isActive()) {
            app->activate(false);
        }
    }
    const int count = lastClick_.count > 0 ? lastClick_.count : 1;
    events::EventType type;
    if (button->detail == 1) {
        type = down ? events::EventType::leftMouseDown : events::EventType::leftMouseUp;
    } else {
        type = down ? events::EventType::rightMouseDown : events::EventType::rightMouseUp;
    }
    app->sendEvent(ui::Event::mouseEvent(type, location, count, window, flags));
    releaseGrabsOfClosedMenus();  // a click on an item closes the menu
    windowsDidChange();
}

void X11WindowPresenter::handleMotion(const void* raw) {
    const auto* motion = static_cast<const xcb_motion_notify_event_t*>(raw);
    Surface* surface = surfaceOfNative(motion->event);
    if (surface == nullptr || surface->hideBy) {
        return;
    }
    auto window = surface->window.lock();
    if (!window) {
        return;
    }
    const Point location = locationInWindow(*surface, motion->event_x, motion->event_y);
    if ((motion->state & kButton1) != 0) {
        ui::Application::shared()->sendEvent(ui::Event::mouseEvent(
            events::EventType::leftMouseDragged, location, 1, window, keyMap_.flags(motion->state)));
    } else {
        window->mouseMovedTo(location);
    }
    windowsDidChange();
}

}  // namespace platform::x11ui
