/*
 * Passes the events of an xcb connection to a caller's handler one at a time, and sends a message
 * that makes a blocked wait on the same connection return.
 */
#include "Platform/X11/X11EventPump.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace platform::x11 {

bool pumpEvents(xcb_connection_t* connection,
                std::chrono::milliseconds wait,
                const std::function<void(const void* event)>& handle,
                const std::function<bool()>& isAlive,
                const std::function<void()>& caughtUp) {
    if (!isAlive()) {
        return false;
    }
    xcb_generic_event_t* event = xcb_poll_for_event(connection);
    if (event == nullptr && wait.count() > 0) {
        // Sleeps only after a poll found nothing: an event xcb already holds in memory would not
        // make the socket readable.
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(wait.count()));
        event = xcb_poll_for_event(connection);
    }
    while (event != nullptr) {
        handle(event);
        // xcb allocates each event with malloc and the caller frees it, so a handler must copy
        // what it keeps.
        std::free(event);
        event = xcb_poll_for_queued_event(connection);
        if (event == nullptr) {
            if (caughtUp) {
                caughtUp();
            }
            event = xcb_poll_for_event(connection);
        }
    }
    xcb_flush(connection);
    return isAlive();
}

void wakeEventWait(xcb_connection_t* connection, std::uint32_t window, std::uint32_t type) {
    xcb_client_message_event_t wake{};
    wake.response_type = XCB_CLIENT_MESSAGE;
    wake.format = 32;
    wake.window = window;
    wake.type = type;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // it selected.
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
    xcb_flush(connection);
}

}  // namespace platform::x11
