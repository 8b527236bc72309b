#pragma once

#include <string>
#include <vector>

// What kind of window an X client's top-level is, from its EWMH window type and state, and so
// whether it is a window a person switches to. Panels, docks, the desktop, menus, tooltips,
// notifications, splash screens and windows that ask to stay out of task bars and pagers stay in
// the model (the window server draws them) but carry no standard subrole and no buttons, so the
// program's own window filter leaves them out.
namespace platform::x11 {

// The EWMH window types (_NET_WM_WINDOW_TYPE_*) this desktop tells apart.
enum class WindowType {
    normal,
    dialog,
    utility,
    toolbar,
    menu,
    dropdownMenu,
    popupMenu,
    tooltip,
    notification,
    combo,
    dnd,
    splash,
    dock,
    desktop,
};

struct WindowStateFlags {
    bool modal = false;        // _NET_WM_STATE_MODAL
    bool skipTaskbar = false;  // _NET_WM_STATE_SKIP_TASKBAR
    bool skipPager = false;    // _NET_WM_STATE_SKIP_PAGER
};

struct WindowKind {
    // Whether a person switches to it: it has a subrole the window filter takes and buttons.
    bool listed = true;
    std::string subrole = "AXStandardWindow";
    bool operator==(const WindowKind&) const = default;
};

// `types` in the window's own order of preference with the types this desktop does not know left
// out: the first one decides. A window without a known type is a normal window, or a dialog when
// it is transient for another (WM_TRANSIENT_FOR).
WindowKind windowKind(const std::vector<WindowType>& types, bool transient, const WindowStateFlags& state);

}  // namespace platform::x11
