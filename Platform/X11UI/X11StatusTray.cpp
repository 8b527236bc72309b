#include "Platform/X11UI/X11StatusTray.h"

#include <cairo-xcb.h>
#include <cairo.h>
#include <xcb/xcb.h>
#include <xcb/xcb_icccm.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Render/CairoImage.h"
#include "Platform/UI/Controls/Menu.h"
#include "Platform/UI/Controls/StatusBar.h"
#include "Platform/UI/Controls/StatusItem.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Windows/WindowPresenter.h"
#include "Platform/X11UI/StatusMenuWindow.h"
#include "Platform/X11UI/X11WindowPresenter.h"

namespace platform::x11ui {

namespace {

// The tray's opcode to dock an icon window.
constexpr std::uint32_t kRequestDock = 0;

xcb_atom_t intern(xcb_connection_t* connection, const std::string& name) {
    auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

}  // namespace

std::shared_ptr<X11StatusTray> X11StatusTray::make(std::shared_ptr<X11WindowPresenter> presenter) {
    auto tray = std::shared_ptr<X11StatusTray>(new X11StatusTray(std::move(presenter)));
    std::weak_ptr<X11StatusTray> weak = tray;
    tray->presenter_->setEventFilter([weak](const void* event) {
        auto self = weak.lock();
        return self && self->handle(event);
    });
    return tray;
}

X11StatusTray::X11StatusTray(std::shared_ptr<X11WindowPresenter> presenter)
    : presenter_(std::move(presenter)) {
    xcb_connection_t* connection = presenter_->connection();
    selection_ = intern(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(presenter_->screenNumber()));
    opcode_ = intern(connection, "_NET_SYSTEM_TRAY_OPCODE");
}

X11StatusTray::~X11StatusTray() {
    presenter_->setEventFilter(nullptr);
    for (const auto& icon : icons_) {
        xcb_destroy_window(presenter_->connection(), icon.id);
    }
    xcb_flush(presenter_->connection());
}

bool X11StatusTray::hasTray() const {
    xcb_connection_t* connection = presenter_->connection();
    auto* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection_), nullptr);
    const bool owned = reply != nullptr && reply->owner != XCB_NONE;
    std::free(reply);
    return owned;
}

bool X11StatusTray::dock() {
    xcb_connection_t* connection = presenter_->connection();
    auto* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection_), nullptr);
    const std::uint32_t owner = reply != nullptr ? reply->owner : XCB_NONE;
    std::free(reply);
    if (owner == XCB_NONE) {
        if (!reportedMissing_) {
            reportedMissing_ = true;
            presenter_->log("The session has no system tray: the status menu is unavailable");
        }
        return false;
    }
    for (const auto& item : ui::StatusBar::system()->items()) {
        bool docked = false;
        for (const auto& icon : icons_) {
            docked = docked || icon.item.lock() == item;
        }
        if (docked || !item->isVisible()) {
            continue;
        }
        Icon icon;
        icon.item = item;
        icon.id = xcb_generate_id(connection);
        const std::uint32_t mask = XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK;
        const std::uint32_t values[] = {
            0, XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, icon.id, presenter_->rootWindow(), 0, 0,
                          static_cast<std::uint16_t>(icon.width), static_cast<std::uint16_t>(icon.height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, presenter_->rootVisual(), mask, values);
        static const char wmClass[] = "velmar\0Velmar";
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, icon.id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            sizeof(wmClass), wmClass);
        const std::string name = item->toolTip().empty() ? "Velmar" : item->toolTip();
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, icon.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(name.size()), name.data());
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
        icons_.push_back(icon);
    }
    xcb_flush(connection);
    return true;
}

std::optional<std::uint32_t> X11StatusTray::nativeWindow(const ui::StatusItem& item) const {
    for (const auto& icon : icons_) {
        if (icon.item.lock().get() == &item) {
            return icon.id;
        }
    }
    return std::nullopt;
}

std::shared_ptr<StatusMenuWindow> X11StatusTray::menuWindow() const {
    return menuWindow_ && menuWindow_->isVisible() ? menuWindow_ : nullptr;
}

X11StatusTray::Icon* X11StatusTray::iconOf(std::uint32_t id) {
    for (auto& icon : icons_) {
        if (icon.id == id) {
            return &icon;
        }
    }
    return nullptr;
}

bool X11StatusTray::handle(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    switch (event->response_type & ~0x80) {
        case XCB_EXPOSE: {
            const auto* expose = static_cast<const xcb_expose_event_t*>(raw);
            Icon* icon = iconOf(expose->window);
            if (icon != nullptr && expose->count == 0) {
                paint(*icon);
            }
            return icon != nullptr;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = static_cast<const xcb_configure_notify_event_t*>(raw);
            Icon* icon = iconOf(configure->window);
            if (icon != nullptr) {
                icon->width = configure->width;
                icon->height = configure->height;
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
            if (!item || (press->detail != 1 && press->detail != 3)) {
                return true;
            }
            if (auto shown = menuWindow(); shown) {
                shown->dismiss();
                menuWindow_.reset();
                return true;
            }
            item->performClick();
            if (auto menu = item->menu(); menu && menu->isOpen()) {
                // Under the icon: its bottom left on the root, in the screen's coordinates.
                xcb_connection_t* connection = presenter_->connection();
                auto* place = xcb_translate_coordinates_reply(
                    connection,
                    xcb_translate_coordinates(connection, icon->id, presenter_->rootWindow(), 0, 0), nullptr);
                if (place != nullptr) {
                    menuWindow_ = StatusMenuWindow::show(
                        menu, Point(place->dst_x, presenter_->rootHeight() - (place->dst_y + icon->height)));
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
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_paint(cr);
    if (auto image = item->image()) {
        const double side = std::min(icon.width, icon.height) * 0.8;
        const Rect place((icon.width - side) / 2, (icon.height - side) / 2, side, side);
        if (auto pixels = image->cgImage(Rect(0, 0, side, side))) {
            render::paintBitmap(cr, *pixels, place);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    xcb_flush(presenter_->connection());
}

}  // namespace platform::x11ui
