#include "Platform/X11/X11WindowKinds.h"

namespace platform::x11 {

namespace {

// Not a subrole the program takes for a window: what it gives the parts of a desktop that are
// not windows of an application.
constexpr const char* kUnlistedSubrole = "AXUnknown";

}  // namespace

WindowKind windowKind(const std::vector<WindowType>& types, bool transient, const WindowStateFlags& state) {
    WindowType type = types.empty() ? (transient ? WindowType::dialog : WindowType::normal) : types.front();
    WindowKind kind;
    switch (type) {
        case WindowType::normal:
            kind.subrole = state.modal ? "AXDialog" : "AXStandardWindow";
            break;
        case WindowType::dialog:
            kind.subrole = "AXDialog";
            break;
        case WindowType::utility:
        case WindowType::toolbar:
            kind.subrole = "AXFloatingWindow";
            break;
        default:
            kind.listed = false;
            break;
    }
    // A window that asks to be left out of task bars and pagers is not one to switch to either.
    if (state.skipTaskbar || state.skipPager) {
        kind.listed = false;
    }
    if (!kind.listed) {
        kind.subrole = kUnlistedSubrole;
    }
    return kind;
}

}  // namespace platform::x11
