#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Graphics/Geometry.h"

struct xcb_connection_t;

namespace platform::x11 {

// The monitors of an X screen (RandR) as the platform's displays, each with a space for every
// EWMH desktop.
//
// X places monitors on the root window (origin top left, y down); the platform's screens have
// their origin at the bottom left of the primary display, y up, and windows their origin at its top
// left, y down. The primary monitor (RandR's, else the first) is the first display. A monitor's
// scale factor is 2 when it shows at least 168 pixels an inch (1.75 times the 96 of a standard
// screen), else 1. Without RandR, or with no monitor, the root window is one display.
//
// Spaces are numbered per monitor so that the same desktop keeps its number on a monitor whatever
// the count of desktops: desktop d on monitor m is space m × spacesPerMonitor + d + 1.
struct X11Monitor {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // on the root window
    int widthMillimetres = 0, heightMillimetres = 0;
    bool primary = false;
};

// One display as the model takes it.
struct X11Display {
    std::string identifier;
    Rect frame;  // in screen coordinates
    double backingScaleFactor = 1.0;
    std::vector<std::uint64_t> spaces;
    std::uint64_t currentSpace = 0;
};

class X11Monitors {
public:
    static constexpr std::uint64_t spacesPerMonitor = 1000;

    // Reads the monitors now; also asks the server to report changes of them as RandR events.
    static std::vector<X11Monitor> read(xcb_connection_t* connection, std::uint32_t root, bool watch);
    // The RandR event that says the monitors may have changed; 0 without RandR.
    static std::uint8_t changeEvent(xcb_connection_t* connection);

    explicit X11Monitors(std::vector<X11Monitor> monitors, int rootWidth, int rootHeight);

    const std::vector<X11Monitor>& monitors() const { return monitors_; }
    std::size_t count() const { return monitors_.size(); }

    static std::uint64_t space(std::size_t monitor, std::uint32_t desktop) {
        return monitor * spacesPerMonitor + desktop + 1;
    }
    // The displays, primary first, with `desktops` spaces each, showing the `current` desktop.
    std::vector<X11Display> displays(std::uint32_t desktops, std::uint32_t current) const;
    // The monitor that holds the centre of a rectangle of the root window (else the one nearest it).
    std::size_t monitorOf(int x, int y, int width, int height) const;
    // A rectangle of the root window in the windows' coordinates, and a point of the root window in
    // the screens' coordinates.
    Rect windowFrame(int x, int y, int width, int height) const;
    Point screenPoint(int x, int y) const;

private:
    std::vector<X11Monitor> monitors_;  // primary first
};

}  // namespace platform::x11
