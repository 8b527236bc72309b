#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {
class StatusItem;
}

// The status bar's items in the session's system tray (the freedesktop system tray protocol):
// each item an icon window docked with the tray that owns the _NET_SYSTEM_TRAY_S<screen>
// selection, showing the item's image; a click on it is a click on the item, which opens its menu,
// drawn under the icon (or above it, where there is no room below) as a window of the kit
// (StatusMenuWindow); a second click closes it.
//
// An icon is as high as the tray's icons (its _NET_SYSTEM_TRAY_ICON_SIZE, else the height the
// tray gives it, else 22 pixels) and never narrower than high; it asks for that size through its
// size hints, which is what trays that embed through XEmbed size their sockets by. It shows the
// item's image (a template image drawn light, as the menu bar draws it in its own colour on the
// dark icon), else the application's icon, else a drawn mark of overlapping windows.
//
// A session without a tray has no status menu: that is logged once and the program goes on.
namespace platform::x11ui {

class StatusMenuWindow;
class X11WindowPresenter;

class X11StatusTray : public std::enable_shared_from_this<X11StatusTray> {
public:
    // Uses the presenter's connection and sees the events of its own windows through it.
    static std::shared_ptr<X11StatusTray> make(std::shared_ptr<X11WindowPresenter> presenter);
    ~X11StatusTray();
    X11StatusTray(const X11StatusTray&) = delete;
    X11StatusTray& operator=(const X11StatusTray&) = delete;

    // Docks the status bar's items that are not docked yet. False when the session has no tray.
    bool dock();
    bool hasTray() const;
    // The icon window of an item, once docked.
    std::optional<std::uint32_t> nativeWindow(const ui::StatusItem& item) const;
    // The menu shown, while it is.
    std::shared_ptr<StatusMenuWindow> menuWindow() const;

private:
    struct Icon {
        std::weak_ptr<ui::StatusItem> item;
        std::uint32_t id = 0;
        int width = 22;
        int height = 22;
    };

public:
    static constexpr int defaultIconSize = 22;

private:
    // The tray's icon size: its own word, else the size its window suggests, else the default.
    int traySize(std::uint32_t owner);

    explicit X11StatusTray(std::shared_ptr<X11WindowPresenter> presenter);
    bool handle(const void* event);
    void paint(Icon& icon);
    Icon* iconOf(std::uint32_t id);

    std::shared_ptr<X11WindowPresenter> presenter_;
    std::uint32_t selection_ = 0;
    std::uint32_t opcode_ = 0;
    bool reportedMissing_ = false;
    std::vector<Icon> icons_;
    std::shared_ptr<StatusMenuWindow> menuWindow_;
};

}  // namespace platform::x11ui
