/*
 * Answers questions about the displays and the mouse from the shared headless desktop. The display
 * functions build Screen values inside read, so what they return does not refer to the desktop's
 * state afterwards. The mouse position comes from a real desktop first, when there is one that can
 * tell it, and is then copied into the headless desktop so that the two agree.
 */
#include "Platform/Screen/Screen.h"

#include "Platform/Backend/DesktopBackend.h"
#include "Platform/Headless/HeadlessDesktop.h"

namespace platform::screen {
namespace {

using headless::DesktopState;
using headless::DisplayState;

constexpr double kMenuBarHeight = 25;

Screen screenOf(const DesktopState& state, const DisplayState& display) {
    Screen screen;
    screen.displayID = display.displayID;
    screen.displayIdentifier = display.identifier;
    screen.frame = display.frame;
    screen.visibleFrame = display.frame;
    // Compares addresses, so display must be a reference into state itself; a copy would never
    // match. A primary display 900 high gets a visible height of 875. The origin stays, because y
    // points up and the menu bar is at the top.
    if (&display == state.primaryDisplay()) {
        screen.visibleFrame.size.height -= kMenuBarHeight;
    }
    screen.backingScaleFactor = display.backingScaleFactor;
    return screen;
}

}  // namespace

std::vector<Screen> screens() {
    return headless::HeadlessDesktop::shared().read([](const DesktopState& state) {
        std::vector<Screen> result;
        for (const auto& display : state.displays) {
            result.push_back(screenOf(state, display));
        }
        return result;
    });
}

std::optional<Screen> mainScreen() {
    return headless::HeadlessDesktop::shared().read([](const DesktopState& state) -> std::optional<Screen> {
        const auto* display = state.mainDisplay();
        return display ? std::optional<Screen>(screenOf(state, *display)) : std::nullopt;
    });
}

Point mouseLocation() {
    if (auto* real = backend::realDesktop()) {
        if (auto location = real->pointerLocation()) {
            headless::HeadlessDesktop::shared().moveMouse(*location);
            return *location;
        }
    }
    return headless::HeadlessDesktop::shared().mouseLocation();
}

}  // namespace platform::screen
