// velmar-x11-client: a small X client for the X11 desktop's tests and benchmark. It opens one
// top-level window per title given, with the properties a well-behaved application sets
// (WM_NAME, _NET_WM_NAME, WM_CLASS, _NET_WM_PID), and stays until the X server closes the
// connection or it is killed.
//
//     velmar-x11-client [--colour RRGGBB]... [--size WIDTHxHEIGHT] [--paint | --paint-inside] [--type TYPE]
//                       [--state STATE]... [--icon SIZE:RRGGBB]... [--transient] CLASS TITLE...
//
// The windows are painted in the colour (hexadecimal red, green, blue), white by default, and are
// 320 × 200 unless --size says otherwise; with several colours the windows take them in turn, so
// that one window's picture is told from the next one's. The server paints them as their
// background, or with --paint the client itself, as most applications do: the windows have no
// background and the client fills what the server says needs drawing (Expose). With --paint-inside the client draws
// in a window of its own inside each (as toolkits do): the top-level window is black and nobody
// listens to its exposures, those of the window inside are the client's.
// --type sets _NET_WM_WINDOW_TYPE_<TYPE> (DOCK, DIALOG...), --state adds _NET_WM_STATE_<STATE>
// (SKIP_TASKBAR...) before the window is mapped, --icon adds a square image of that size and
// colour to _NET_WM_ICON, and --transient makes every window after the first transient for it.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::uint32_t> colours;
    std::string type;
    std::vector<std::string> states;
    std::vector<std::uint32_t> icon;
    bool transient = false;
    bool paint = false;
    bool paintInside = false;
    std::uint16_t width = 320;
    std::uint16_t height = 200;
    bool sized = false;
    auto hex = [](const char* text, std::uint32_t& value) {
        char* end = nullptr;
        value = static_cast<std::uint32_t>(std::strtoul(text, &end, 16)) & 0xFFFFFFu;
        return end != text && *end == '\0';
    };
    while (argc >= 2 && std::strncmp(argv[1], "--", 2) == 0) {
        const std::string option = argv[1];
        if (option == "--transient" || option == "--paint" || option == "--paint-inside") {
            bool& flag = option == "--paint" ? paint : option == "--paint-inside" ? paintInside : transient;
            flag = true;
            argv += 1;
            argc -= 1;
            continue;
        }
        if (argc < 3) {
            std::fprintf(stderr, "velmar-x11-client: %s needs a value\n", option.c_str());
            return 2;
        }
        const char* value = argv[2];
        argv += 2;
        argc -= 2;
        if (option == "--colour") {
            std::uint32_t rgb = 0;
            if (!hex(value, rgb)) {
                std::fprintf(stderr, "velmar-x11-client: --colour needs RRGGBB\n");
                return 2;
            }
            colours.push_back(rgb);
        } else if (option == "--size") {
            char* end = nullptr;
            const unsigned long w = std::strtoul(value, &end, 10);
            const char* rest = end;
            const unsigned long h = *rest == 'x' ? std::strtoul(rest + 1, &end, 10) : 0;
            if (w == 0 || w > 32767 || h == 0 || h > 32767 || *end != '\0') {
                std::fprintf(stderr, "velmar-x11-client: --size needs WIDTHxHEIGHT, each 1 to 32767\n");
                return 2;
            }
            width = static_cast<std::uint16_t>(w);
            height = static_cast<std::uint16_t>(h);
            sized = true;
        } else if (option == "--type") {
            type = value;
        } else if (option == "--state") {
            states.push_back(value);
        } else if (option == "--icon") {
            char* end = nullptr;
            const unsigned long size = std::strtoul(value, &end, 10);
            std::uint32_t rgb = 0;
            if (end == value || *end != ':' || size == 0 || size > 512 || !hex(end + 1, rgb)) {
                std::fprintf(stderr, "velmar-x11-client: --icon needs SIZE:RRGGBB\n");
                return 2;
            }
            icon.push_back(static_cast<std::uint32_t>(size));
            icon.push_back(static_cast<std::uint32_t>(size));
            icon.insert(icon.end(), size * size, 0xFF000000u | rgb);
        } else {
            std::fprintf(stderr, "velmar-x11-client: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: velmar-x11-client [--colour RRGGBB]... [--size WIDTHxHEIGHT] [--paint | --paint-inside] [--type TYPE] "
            "[--state STATE]... [--icon SIZE:RRGGBB]... [--transient] CLASS TITLE...\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0) {
        std::fprintf(stderr, "velmar-x11-client: cannot connect to the X server\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; index < screenNumber; ++index) {
        xcb_screen_next(&screens);
    }
    xcb_screen_t* screen = screens.data;
    const xcb_atom_t netWmName = atom(connection, "_NET_WM_NAME");
    const xcb_atom_t utf8 = atom(connection, "UTF8_STRING");
    const xcb_atom_t netWmPid = atom(connection, "_NET_WM_PID");
    const xcb_atom_t netWmIcon = atom(connection, "_NET_WM_ICON");
    const xcb_atom_t netWmWindowType = atom(connection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t netWmState = atom(connection, "_NET_WM_STATE");
    std::vector<xcb_atom_t> stateAtoms;
    for (const std::string& state : states) {
        stateAtoms.push_back(atom(connection, ("_NET_WM_STATE_" + state).c_str()));
    }
    xcb_window_t first = XCB_NONE;

    std::string wmClass = std::string("velmar-x11-client") + '\0' + argv[1] + '\0';
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    // Each window's colour, for the client's own painting.
    std::vector<std::pair<xcb_window_t, std::uint32_t>> painted;
    for (int index = 2; index < argc; ++index) {
        xcb_window_t window = xcb_generate_id(connection);
        const std::uint32_t colour =
            colours.empty() ? screen->white_pixel : colours[static_cast<std::size_t>(index - 2) % colours.size()];
        // On the TrueColor visuals of the servers it runs on, a pixel is 0xRRGGBB.
        const std::uint32_t values[] = {
            paint         ? static_cast<std::uint32_t>(XCB_BACK_PIXMAP_NONE)
            : paintInside ? screen->black_pixel
                          : colour,
            XCB_EVENT_MASK_STRUCTURE_NOTIFY |
                (paint ? static_cast<std::uint32_t>(XCB_EVENT_MASK_EXPOSURE) : 0u)};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 20 * index, 20 * index,
                          width, height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          (paint ? XCB_CW_BACK_PIXMAP : XCB_CW_BACK_PIXEL) | XCB_CW_EVENT_MASK, values);
        const auto titleLength = static_cast<std::uint32_t>(std::strlen(argv[index]));
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            titleLength, argv[index]);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, titleLength,
                            argv[index]);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmPid, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        if (sized) {
            // WM_NORMAL_HINTS saying the user chose the place and size (USPosition, USSize), so that
            // the window manager keeps a size larger than the screen.
            std::uint32_t hints[18] = {};
            hints[0] = 1u | 2u;
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                                XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        }
        if (!type.empty()) {
            const xcb_atom_t typeAtom = atom(connection, ("_NET_WM_WINDOW_TYPE_" + type).c_str());
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmWindowType, XCB_ATOM_ATOM, 32,
                                1, &typeAtom);
        }
        if (!stateAtoms.empty()) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmState, XCB_ATOM_ATOM, 32,
                                static_cast<std::uint32_t>(stateAtoms.size()), stateAtoms.data());
        }
        if (!icon.empty()) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmIcon, XCB_ATOM_CARDINAL, 32,
                                static_cast<std::uint32_t>(icon.size()), icon.data());
        }
        if (transient && first != XCB_NONE) {
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_TRANSIENT_FOR,
                                XCB_ATOM_WINDOW, 32, 1, &first);
        }
        if (first == XCB_NONE) {
            first = window;
        }
        if (paint) {
            painted.emplace_back(window, colour);
        }
        if (paintInside) {
            const xcb_window_t inside = xcb_generate_id(connection);
            painted.emplace_back(inside, colour);
            const std::uint32_t insideValues[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, inside, window, 0, 0, width, height, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                              XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, insideValues);
            xcb_map_window(connection, inside);
        }
        xcb_map_window(connection, window);
    }
    xcb_gcontext_t painter = xcb_generate_id(connection);
    std::uint32_t foreground = colours.empty() ? screen->white_pixel : colours.front();
    xcb_create_gc(connection, painter, screen->root, XCB_GC_FOREGROUND, &foreground);
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7F) == XCB_EXPOSE) {
            const auto* expose = reinterpret_cast<const xcb_expose_event_t*>(event);
            const xcb_rectangle_t area{static_cast<std::int16_t>(expose->x),
                                       static_cast<std::int16_t>(expose->y), expose->width, expose->height};
            for (const auto& [window, colour] : painted) {
                if (window == expose->window && colour != foreground) {
                    foreground = colour;
                    xcb_change_gc(connection, painter, XCB_GC_FOREGROUND, &foreground);
                }
            }
            xcb_poly_fill_rectangle(connection, expose->window, painter, 1, &area);
            xcb_flush(connection);
        }
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
