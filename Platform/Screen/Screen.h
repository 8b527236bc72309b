#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Graphics/Geometry.h"

// The screens (displays) and the mouse, in screen coordinates: origin at the bottom left of the
// primary display, y up.
namespace platform::screen {

struct Screen {
    std::uint32_t displayID = 0;
    std::string displayIdentifier;  // the window server's identifier of the display
    Rect frame;
    Rect visibleFrame;  // the frame without the menu bar
    double backingScaleFactor = 1.0;

    // One screen per display.
    bool operator==(const Screen& other) const { return displayID == other.displayID; }
};

// The screens, the primary display (the one with the menu bar) first.
std::vector<Screen> screens();
// The screen of the key window, or the primary display; absent when there is no screen.
std::optional<Screen> mainScreen();
// Where the mouse pointer is now.
Point mouseLocation();

}  // namespace platform::screen
