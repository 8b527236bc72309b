/*
 * Puts an icon window into the system tray for visible status items, paints it and shows the
 * item's menu when it is clicked. Docking looks up the tray as the owner of an X selection,
 * creates the windows and sends the tray their ids; afterwards the event filter installed on the
 * presenter routes each icon's events to repainting, resizing or the menu. The icon list links
 * window ids to status items, which it holds weakly. It is emptied on a reconnect, and docking
 * then starts again. Creating the object docks nothing: that takes a call of its own.
 */
#include "Platform/X11UI/X11StatusTray.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Render/CairoImage.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/StatusBar.h"
#include "Platform/UI/Controls/StatusItem.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/WindowPresenter.h"
#include "Platform/X11UI/StatusMenuWindow.h"
#include "Platform/X11UI/X11WindowPresenter.h"

namespace platform::x11ui {

namespace {

// The tray's opcode to dock an icon window.
constexpr std::uint32_t kRequestDock = 0;
// XEmbed's version and its flag that the embedded window wants to be shown.
constexpr std::uint32_t kXEmbedVersion = 0;
constexpr std::uint32_t kXEmbedMapped = 1;

// The icon's own background: the tray's may be anything, so the icon brings one that its light
// mark shows on.
constexpr double kTrayIconBackground = 0.2;

// Two overlapping windows, light on the icon's dark ground: what the icon shows when the program
// has no picture for it.
void drawWindowsMark(cairo_t* cr, double width, double height) {
    // The mark is laid out on a 22-unit square, centred in the icon. An icon of 44 by 22 has a
    // unit of 1 and a left edge of 11.
    const double side = std::min(width, height);
    const double unit = side / 22;
    const double left = (width - side) / 2;
    const double top = (height - side) / 2;
    cairo_set_line_width(cr, 1.6 * unit);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_rectangle(cr, left + 3.5 * unit, top + 4.5 * unit, 11 * unit, 9 * unit);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.35, 0.65, 1.0);
    // Drawn after the outline so that it covers the corner where they overlap and looks like the
    // window in front; the light strip that follows is its title bar.
    cairo_rectangle(cr, left + 8 * unit, top + 8.5 * unit, 11 * unit, 9 * unit);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
    cairo_rectangle(cr, left + 8 * unit, top + 8.5 * unit, 11 * unit, 2.2 * unit);
    cairo_fill(cr);
}

// Waits for the server's answer, so each call costs a round trip. The atom is created if it does
// not exist yet; without a reply the result is XCB_ATOM_NONE.
xcb_atom_t intern(xcb_connection_t* connection, const std::string& name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

// The handlers are installed here and not in the constructor because they need a weak pointer to
// the finished shared object. A strong one would form a cycle, since the tray itself owns the
// presenter.
std::shared_ptr<X11StatusTray> X11StatusTray::make(std::shared_ptr<X11WindowPresenter> presenter) {
    auto tray = std::shared_ptr<X11StatusTray>(new X11StatusTray(std::move(presenter)));
    std::weak_ptr<X11StatusTray> weak = tray;
    tray->presenter_->setEventFilter([weak](const void* event) {
        auto self = weak.lock();
        return self && self->handle(event);
    });
    tray->presenter_->setReconnectHandler([weak] {
        if (auto self = weak.lock()) {
            // The icons' windows went with the old connection: docked anew.
            self->icons_.clear();
            // The list has to be empty by now: dock skips items that still have an icon in it.
            self->dock();
        }
    });
    return tray;
}

// The tray of a screen is whoever owns the selection named after it, _NET_SYSTEM_TRAY_S0 for
// screen 0. The presenter must not be null and needs its connection already.
X11StatusTray::X11StatusTray(std::shared_ptr<X11WindowPresenter> presenter)
    : presenter_(std::move(presenter)) {
    xcb_connection_t* connection = presenter_->connection();
    selection_ = intern(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(presenter_->screenNumber()));
    opcode_ = intern(connection, "_NET_SYSTEM_TRAY_OPCODE");
}

// The presenter is shared and may live on, so its handlers are removed and the icon windows
// destroyed explicitly. The flush sends the destroy requests, which xcb would otherwise keep
// buffered.
X11StatusTray::~X11StatusTray() {
    presenter_->setEventFilter(nullptr);
    presenter_->setReconnectHandler(nullptr);
    for (const auto& icon : icons_) {
        xcb_destroy_window(presenter_->connection(), icon.id);
    }
    xcb_flush(presenter_->connection());
}

// Asks the server on each call, so a tray that starts or quits later is noticed. A failed request
// counts as no tray.
bool X11StatusTray::hasTray() const {
    xcb_connection_t* connection = presenter_->connection();
    auto* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection_), nullptr);
    const bool owned = reply != nullptr && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

// May be called again: items that already have an icon are skipped, so only new or newly visible
// ones get a window. Icons of items hidden since then are not removed here. True means that a tray
// was found, even if nothing was left to dock.
bool X11StatusTray::dock() {
    xcb_connection_t* connection = presenter_->connection();
    auto* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection_), nullptr);
    const std::uint32_t owner = reply != nullptr ? reply->owner : XCB_NONE;
    std::free(reply);
    if (owner == XCB_NONE) {
        // Repeated calls without a tray log the message once.
        if (!reportedMissing_) {
            reportedMissing_ = true;
            presenter_->log("The session has no system tray: the status menu is unavailable");
        }
        return false;
    }
    for (const auto& item : ui::StatusBar::system()->items()) {
        bool docked = false;
        for (const auto& icon : icons_) {
            // An icon whose item is gone locks to null and so matches no living item.
            docked = docked || icon.item.lock() == item;
        }
        if (docked || !item->isVisible()) {
            continue;
        }
        Icon icon;
        icon.item = item;
        icon.height = traySize(owner);
        icon.width = icon.height;
        if (auto image = item->image(); image && image->size().height > 0) {
            // A wide image (a text, a meter) keeps its proportions.
            const Size size = image->size();
            // With a tray size of 24, an image of 60 by 20 gives a width of 72; one of 10 by 20
            // would give 12 and is widened to 24.
            icon.width = std::max(icon.height,
                                  static_cast<int>(std::lround(icon.height * size.width / size.height)));
        }
        icon.id = xcb_generate_id(connection);
        const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
        // 0.2 * 255 is 51, so the window background is 0x333333, the same grey that paint uses;
        // the icon does not flash another colour before it is painted.
        const std::uint32_t grey = static_cast<std::uint32_t>(std::lround(kTrayIconBackground * 255));
        const std::uint32_t values[] = {
            grey << 16 | grey << 8 | grey,
            XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        // The depth is copied from the root window and the visual is the root's as well, because
        // the two have to match.
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, icon.id, presenter_->rootWindow(), 0, 0,
                          static_cast<std::uint16_t>(icon.width), static_cast<std::uint16_t>(icon.height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, presenter_->rootVisual(), mask, values);
        // WM_CLASS holds two strings, each ended by a null. sizeof counts the inner null and the
        // final one, where strlen would stop after the first string.
        static const char wmClass[] = "velmar\0Velmar";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, icon.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof(wmClass), wmClass);
        const std::string name = item->toolTip().empty() ? "Velmar" : item->toolTip();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, icon.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(name.size()), name.data());
        // The size the tray makes room for: trays that embed through XEmbed size their socket
        // by the icon's minimum size, and give an icon without one a single pixel.
        xcb_size_hints_t hints{};
        xcb_icccm_size_hints_set_min_size(&hints, icon.width, icon.height);
        xcb_icccm_size_hints_set_base_size(&hints, icon.width, icon.height);
        xcb_icccm_size_hints_set_size(&hints, 0, icon.width, icon.height);
        xcb_icccm_set_wm_normal_hints(connection, icon.id, &hints);
        // The window is not mapped here; the mapped flag asks the tray to do that once it has
        // embedded it.
        const std::uint32_t embedInfo[] = {kXEmbedVersion, kXEmbedMapped};
        const xcb_atom_t xembedInfo = intern(connection, "_XEMBED_INFO");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, icon.id, xembedInfo, xembedInfo, 32, 2, embedInfo);
        // Sent after the properties are set: the server handles a connection's requests in order,
        // so the tray finds them in place when it reads this message.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = owner;
        message.type = opcode_;
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = kRequestDock;
        message.data.data32[2] = icon.id;
        xcb_send_event(connection, 0, owner, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        // From here on iconOf recognises the window, so handle accepts its events.
        icons_.push_back(icon);
    }
    // Without this the last dock message could stay in xcb's buffer.
    xcb_flush(connection);
    return true;
}

// Reads a single 32-bit value from the tray's window. A missing property leaves the size at 0,
// which the final range check turns into the default, as it does a 4 or a 300.
int X11StatusTray::traySize(std::uint32_t owner) {
    xcb_connection_t* connection = presenter_->connection();
    const xcb_atom_t iconSize = intern(connection, "_NET_SYSTEM_TRAY_ICON_SIZE");
    int size = 0;
    if (auto* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, owner, iconSize, XCB_ATOM_CARDINAL, 0, 1), nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
            size = static_cast<int>(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
    }
    // Within what a panel may sensibly hold; a tray that says nothing (or nonsense) gets the
    // common size.
    return size >= 8 && size <= 256 ? size : defaultIconSize;
}

// Compares addresses, so it finds this very item and not an equal one; nothing is returned for an
// item that is not docked.
std::optional<std::uint32_t> X11StatusTray::nativeWindow(const ui::StatusItem& item) const {
    for (const auto& icon : icons_) {
        if (icon.item.lock().get() == &item) {
            return icon.id;
        }
    }
    return std::nullopt;
}

// A window that has been closed but is still held counts as none, so the next click opens the menu
// instead of dismissing a hidden one.
std::shared_ptr<StatusMenuWindow> X11StatusTray::menuWindow() const {
    return menuWindow_ && menuWindow_->isVisible() ? menuWindow_ : nullptr;
}

// The pointer leads into icons_, so it holds only while that list is unchanged.
X11StatusTray::Icon* X11StatusTray::iconOf(std::uint32_t id) {
    for (auto& icon : icons_) {
        if (icon.id == id) {
            return &icon;
        }
    }
    return nullptr;
}

// Returns true for events that belong to an icon window, even if they have no effect, and false
// for those left to others.
bool X11StatusTray::handle(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    // The top bit marks events sent by another client, such as a configure notice from the tray;
    // it is masked so that they are handled like the server's own.
    switch (event->response_type & ~0x80) {
        case XCB_EXPOSE: {
            const auto* expose = static_cast<const xcb_expose_event_t*>(raw);
            Icon* icon = iconOf(expose->window);
            // `count` is how many expose events of the series still follow. Waiting for 0 paints
            // the whole icon once instead of once per exposed part.
            if (icon != nullptr && expose->count == 0) {
                paint(*icon);
            }
            return icon != nullptr;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = static_cast<const xcb_configure_notify_event_t*>(raw);
            Icon* icon = iconOf(configure->window);
            if (icon != nullptr && (icon->width != configure->width || icon->height != configure->height)) {
                // The tray decides in the end: the picture follows the size it gave.
                const bool narrower = configure->width < configure->height && icon->width < configure->height;
                icon->width = configure->width;
                icon->height = configure->height;
                if (narrower) {
                    // A taller row than the icon asked for: it asks again to be as wide as high.
                    xcb_size_hints_t hints{};
                    xcb_icccm_size_hints_set_min_size(&hints, configure->height, configure->height);
                    xcb_icccm_size_hints_set_base_size(&hints, configure->height, configure->height);
                    xcb_icccm_set_wm_normal_hints(presenter_->connection(), icon->id, &hints);
                    xcb_flush(presenter_->connection());
                }
                paint(*icon);
            }
            return icon != nullptr;
        }
        case XCB_BUTTON_PRESS: {
            const auto* press = static_cast<const xcb_button_press_event_t*>(raw);
            Icon* icon = iconOf(press->event);
            if (icon == nullptr) {
                return false;
            }
            auto item = icon->item.lock();
            // Only the left (1) and right (3) buttons act. Others, such as the wheel's 4 and 5,
            // are swallowed.
            if (!item || (press->detail != 1 && press->detail != 3)) {
                return true;
            }
            // A click while the menu is showing closes it and does nothing else, so the icon works
            // as a toggle.
            if (auto shown = menuWindow(); shown) {
                shown->dismiss();
                menuWindow_.reset();
                return true;
            }
            // The click comes first because it may be what opens the menu. If none is open
            // afterwards, no menu window is created.
            item->performClick();
            if (auto menu = item->menu(); menu && menu->isOpen()) {
                // At the icon, inside the work area of its monitor.
                xcb_connection_t* connection = presenter_->connection();
                // The icon sits inside the tray's window, so its own position says nothing about
                // the screen; its origin is translated to root coordinates. Without a reply no
                // menu window is shown.
                auto* place = xcb_translate_coordinates_reply(
                    connection,
                    xcb_translate_coordinates(connection, icon->id, presenter_->rootWindow(), 0, 0), nullptr);
                if (place != nullptr) {
                    const Rect onRoot(place->dst_x, place->dst_y, icon->width, icon->height);
                    // The icon's centre picks the monitor. Both rectangles then go through the
                    // same conversion, so the menu is placed and bounded in one coordinate system.
                    const Rect area = presenter_->workAreaAt(static_cast<int>(onRoot.midX()),
                                                             static_cast<int>(onRoot.midY()));
                    menuWindow_ = StatusMenuWindow::show(menu, presenter_->screenRectOfRoot(onRoot),
                                                         presenter_->screenRectOfRoot(area));
                }
                std::free(place);
            }
            ui::windowsDidChange();
            return true;
        }
        default:
            return false;
    }
}

// Redraws the entire icon, trying the item's image, then the application's icon, then the drawn
// mark. Nothing is drawn once the item is gone.
void X11StatusTray::paint(Icon& icon) {
    auto item = icon.item.lock();
    if (!item || icon.width <= 0 || icon.height <= 0) {
        return;
    }
    cairo_surface_t* surface = presenter_->createSurface(icon.id, icon.width, icon.height);
    if (surface == nullptr) {
        return;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, kTrayIconBackground, kTrayIconBackground, kTrayIconBackground);
    cairo_paint(cr);
    // A picture of one flat colour is a placeholder (the kit's generic application icon): a
    // square of it is nothing a person recognises.
    const auto showsAPicture = [](const std::shared_ptr<ui::Image>& candidate) {
        auto pixels = candidate ? candidate->bitmap() : std::nullopt;
        // The height test also protects the division by the image's height further down.
        return pixels && pixels->hasPixelBuffer() && candidate->size().height > 0;
    };
    auto image = item->image();
    if (!showsAPicture(image)) {
        image = ui::Application::shared()->applicationIconImage();
    }
    // Read after the fallback, so that it describes the image actually drawn.
    const bool tinted = image && image->isTemplate();
    bool drawn = false;
    if (showsAPicture(image)) {
        // Inside a margin of a tenth of the height, in the image's proportions.
        const double height = std::round(icon.height * 0.8);
        const Size size = image->size();
        const double width = std::min(std::round(height * size.width / size.height), icon.width - 2.0);
        const Rect place(std::round((icon.width - width) / 2), std::round((icon.height - height) / 2), width,
                         height);
        if (auto pixels = image->cgImage(Rect(0, 0, width, height))) {
            if (tinted) {
                // A template is its shape: drawn in the light colour the dark ground needs.
                if (cairo_surface_t* shape = render::surfaceFromBitmap(*pixels)) {
                    cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
                    // Only the shape's opacity counts here; its own colours are ignored in favour
                    // of the source colour set above.
                    cairo_mask_surface(cr, shape, place.minX(), place.minY());
                    cairo_surface_destroy(shape);
                    drawn = true;
                }
            } else {
                drawn = render::paintBitmap(cr, *pixels, place);
            }
        }
    }
    // Catches each way of ending up without a picture: no usable image, no bitmap from it, or a
    // failed paint.
    if (!drawn) {
        drawWindowsMark(cr, icon.width, icon.height);
    }
    cairo_destroy(cr);
    // Cairo's pending drawing has to reach the connection before xcb_flush sends it to the server.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    xcb_flush(presenter_->connection());
}

}  // namespace platform::x11ui
