// velmar-x11-client: a small X client for the X11 desktop's tests and benchmark. It opens one
// top-level window per title given, with the properties a well-behaved application sets
// (WM_NAME, _NET_WM_NAME, WM_CLASS, _NET_WM_PID), and stays until the X server closes the
// connection or it is killed.
//
//     velmar-x11-client [--colour RRGGBB] CLASS TITLE...
//
// The windows are painted in the colour (hexadecimal red, green, blue), white by default.
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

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
    std::optional<std::uint32_t> colour;
    if (argc >= 3 && std::strcmp(argv[1], "--colour") == 0) {
        char* end = nullptr;
        colour = static_cast<std::uint32_t>(std::strtoul(argv[2], &end, 16)) & 0xFFFFFFu;
        if (end == argv[2] || *end != '\0') {
            std::fprintf(stderr, "velmar-x11-client: --colour needs RRGGBB\n");
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: velmar-x11-client [--colour RRGGBB] CLASS TITLE...\n");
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

    std::string wmClass = std::string("velmar-x11-client") + '\0' + argv[1] + '\0';
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    for (int index = 2; index < argc; ++index) {
        xcb_window_t window = xcb_generate_id(connection);
        // On the TrueColor visuals of the servers it runs on, a pixel is 0xRRGGBB.
        const std::uint32_t values[] = {colour.value_or(screen->white_pixel),
                                        XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 20 * index, 20 * index, 320,
                          200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const auto titleLength = static_cast<std::uint32_t>(std::strlen(argv[index]));
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            titleLength, argv[index]);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, titleLength,
                            argv[index]);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(wmClass.size()), wmClass.data());
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmPid, XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        xcb_map_window(connection, window);
    }
    xcb_flush(connection);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        std::free(event);
    }
    xcb_disconnect(connection);
    return 0;
}
