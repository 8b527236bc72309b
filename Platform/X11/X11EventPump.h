#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

struct xcb_connection_t;

// How both X connections of the program (the desktop's and the one that shows its own windows)
// read what the server sends.
namespace platform::x11 {

// Hands every event waiting on the connection to `handle`, in order, after waiting up to `wait` for
// the first when none has come yet; then sends what the handlers asked of the server. Nothing is
// read from a connection `isAlive` calls broken. Returns whether it still works afterwards.
//
// `caughtUp`, when given, is called each time the events already read from the server have all
// been handled, before more are read: a request that waits for its reply there reads at most what
// the server has sent meanwhile, so that a flood of events never piles up in memory ahead of the
// handler.
bool pumpEvents(xcb_connection_t* connection,
                std::chrono::milliseconds wait,
                const std::function<void(const void* event)>& handle,
                const std::function<bool()>& isAlive,
                const std::function<void()>& caughtUp = {});

// Ends a thread's xcb_wait_for_event on this connection: sends a client message of `type` to
// `window`, a window the connection made, which the server then hands back to this connection.
void wakeEventWait(xcb_connection_t* connection, std::uint32_t window, std::uint32_t type);

}  // namespace platform::x11
