/*
 * Reads the monitors from the X server and converts root window coordinates to the platform's.
 * read() talks to the server and yields plain records; the constructor puts the primary first, and
 * displays, monitorOf and the two conversions then work on that list alone. An empty result from
 * read() is no error: the constructor puts the root window in its place. Index 0 is the primary
 * from then on, and both conversions measure from it.
 */
#include "Platform/X11/X11Monitors.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace platform::x11 {
namespace {

constexpr double kHighDensityPixelsPerInch = 168;

// The version is asked before other RandR requests, as the protocol has the client announce its
// own. The extension data belongs to xcb's cache and is not freed; the reply is.
bool randrMonitorsAvailable(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
    if (extension == nullptr || extension->present == 0) {
        return false;
    }
    xcb_randr_query_version_reply_t* version =
        xcb_randr_query_version_reply(connection, xcb_randr_query_version(connection, 1, 5), nullptr);
    // Monitors came with 1.5.
    const bool available =
        version != nullptr &&
        (version->major_version > 1 || (version->major_version == 1 && version->minor_version >= 5));
    std::free(version);
    return available;
}

// Costs a round trip. The name in the reply has no terminating zero, so its length is passed
// along; a failed request gives an empty name, which displays() replaces with the monitor's index.
std::string atomName(xcb_connection_t* connection, xcb_atom_t atom) {
    xcb_get_atom_name_reply_t* reply =
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
    std::string name;
    if (reply != nullptr) {
        name.assign(xcb_get_atom_name_name(reply),
                    static_cast<std::size_t>(xcb_get_atom_name_name_length(reply)));
    }
    std::free(reply);
    return name;
}

}  // namespace

std::uint8_t X11Monitors::changeEvent(xcb_connection_t* connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_randr_id);
    // The server assigns each extension's event numbers, so the offset is added to its first one.
    return extension != nullptr && extension->present != 0
               ? static_cast<std::uint8_t>(extension->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY)
               : 0;
}

std::vector<X11Monitor> X11Monitors::read(xcb_connection_t* connection, std::uint32_t root, bool watch) {
    std::vector<X11Monitor> monitors;
    if (!randrMonitorsAvailable(connection)) {
        return monitors;
    }
    if (watch) {
        xcb_randr_select_input(connection, root,
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                                   XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
    }
    // The last argument asks for active monitors only.
    xcb_randr_get_monitors_reply_t* reply =
        xcb_randr_get_monitors_reply(connection, xcb_randr_get_monitors(connection, root, 1), nullptr);
    if (reply == nullptr) {
        return monitors;
    }
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply); it.rem > 0;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* info = it.data;
        if (info->width == 0 || info->height == 0) {
            continue;
        }
        X11Monitor monitor;
        monitor.name = atomName(connection, info->name);
        monitor.x = info->x;
        monitor.y = info->y;
        monitor.width = info->width;
        monitor.height = info->height;
        monitor.widthMillimetres = static_cast<int>(info->width_in_millimeters);
        monitor.heightMillimetres = static_cast<int>(info->height_in_millimeters);
        monitor.primary = info->primary != 0;
        monitors.push_back(monitor);
    }
    std::free(reply);
    return monitors;
}

X11Monitors::X11Monitors(std::vector<X11Monitor> monitors, int rootWidth, int rootHeight)
    : monitors_(std::move(monitors)) {
    if (monitors_.empty()) {
        monitors_.push_back(X11Monitor{"screen", 0, 0, rootWidth, rootHeight, 0, 0, true});
    }
    // Stable, so the rest keep their order; with none marked primary nothing moves and the first
    // serves. The list is never empty here, which front() relies on.
    std::stable_partition(monitors_.begin(), monitors_.end(), [](const X11Monitor& m) { return m.primary; });
}

std::vector<X11Display> X11Monitors::displays(std::uint32_t desktops, std::uint32_t current) const {
    std::vector<X11Display> displays;
    // At least 1, so that desktops - 1 below cannot wrap around.
    desktops = std::max<std::uint32_t>(1, desktops);
    for (std::size_t index = 0; index < monitors_.size(); ++index) {
        const X11Monitor& monitor = monitors_[index];
        X11Display display;
        display.identifier = "X11 monitor " + (monitor.name.empty() ? std::to_string(index) : monitor.name);
        // A frame starts at the monitor's bottom edge. With the primary at (640, 100), 640×700, a
        // monitor at (0, 0) of height 800 gets x = 0 - 640 and y = 100 + 700 - 800 = 0.
        const Point origin = screenPoint(monitor.x, monitor.y + monitor.height);
        display.frame = Rect(origin.x, origin.y, monitor.width, monitor.height);
        double scale = 1.0;
        if (monitor.widthMillimetres > 0) {
            // Only the width counts: 640 pixels on 85 mm are about 191 an inch, so scale 2; on 169
            // mm about 96, so scale 1.
            const double pixelsPerInch = monitor.width / (monitor.widthMillimetres / 25.4);
            scale = pixelsPerInch >= kHighDensityPixelsPerInch ? 2.0 : 1.0;
        }
        display.backingScaleFactor = scale;
        for (std::uint32_t desktop = 0; desktop < desktops; ++desktop) {
            display.spaces.push_back(space(index, desktop));
        }
        display.currentSpace = space(index, std::min(current, desktops - 1));
        displays.push_back(display);
    }
    return displays;
}

std::size_t X11Monitors::monitorOf(int x, int y, int width, int height) const {
    const long cx = x + width / 2;
    const long cy = y + height / 2;
    std::size_t best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (std::size_t index = 0; index < monitors_.size(); ++index) {
        const X11Monitor& m = monitors_[index];
        // 0 inside, else the way to the closest pixel: a monitor 640 wide at x 640 ends at 1279,
        // so a centre at 2050 is 771 away.
        const long dx = cx < m.x ? m.x - cx : (cx >= m.x + m.width ? cx - (m.x + m.width - 1) : 0);
        const long dy = cy < m.y ? m.y - cy : (cy >= m.y + m.height ? cy - (m.y + m.height - 1) : 0);
        const long distance = dx * dx + dy * dy;
        // Strictly less, so of overlapping or equally near monitors the earlier one wins.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

Rect X11Monitors::windowFrame(int x, int y, int width, int height) const {
    const X11Monitor& primary = monitors_.front();
    return Rect(x - primary.x, y - primary.y, width, height);
}

Point X11Monitors::screenPoint(int x, int y) const {
    const X11Monitor& primary = monitors_.front();
    return Point{static_cast<double>(x - primary.x), static_cast<double>(primary.y + primary.height - y)};
}

}  // namespace platform::x11
