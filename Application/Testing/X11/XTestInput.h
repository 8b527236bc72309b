#pragma once

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>

// What the X11 suites do as a person at the keyboard, through a test client's own connection.
namespace velmar::testing {

// Returns once the server has handled everything asked on `connection` before.
inline void roundTrip(xcb_connection_t* connection) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// Presses or releases the key of `keysym` (XTest), handled by the server on return. False when
// the keyboard has no such key.
inline bool fakeKey(xcb_connection_t* connection,
                    xcb_key_symbols_t* symbols,
                    std::uint32_t keysym,
                    bool down) {
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    if (codes == nullptr) {
        return false;
    }
    xcb_test_fake_input(connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, codes[0], XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
    std::free(codes);
    roundTrip(connection);
    return true;
}

// Grabs the whole keyboard for the test's client: what any other client gets while nobody else
// holds it. True when granted; given back at once unless `keep`.
inline bool grabWholeKeyboard(xcb_connection_t* connection, xcb_window_t root, bool keep = false) {
    auto* reply = xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const bool granted = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (granted && !keep) {
        xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        roundTrip(connection);
    }
    return granted;
}

// Whether another client could take the pointer now (nobody holds it): a grab of it for the test's
// client, given back at once when granted.
inline bool pointerIsFree(xcb_connection_t* connection, xcb_window_t root) {
    auto* reply = xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(connection, 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr);
    const bool free = reply != nullptr && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (free) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        roundTrip(connection);
    }
    return free;
}

}  // namespace velmar::testing
