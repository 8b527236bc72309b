#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct xcb_connection_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::x11ui {

// A window's picture as cairo draws it (32-bit pixels, 0xAARRGGBB in native words), in memory the
// X server shares when it can (MIT-SHM on a local server): then its rows go to a window by
// reference instead of megabytes copied through the connection; else by plain puts.
//
// The server reads shared pixels when it gets to the request, so the picture is not drawn into
// again before it has: `waitUntilRead` makes sure of that.
class X11Picture {
public:
    // A picture of `width` × `height` pixels for windows of a connection; nothing when cairo
    // cannot hold it. Shared with the server when `share` and the server takes the memory.
    static std::unique_ptr<X11Picture> make(int width, int height, xcb_connection_t* connection, bool share);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool shared() const { return segment_ != 0; }

    // Puts rows [top, bottom) on a drawable of `depth` (24 or 32) with a graphics context; the
    // sequence number of the first request.
    unsigned int put(std::uint32_t drawable, std::uint32_t gc, std::uint8_t depth, int top, int bottom);
    // Returns once the server has read the pixels of every put so far (a round trip when one of
    // shared pixels may still be unread).
    void waitUntilRead();
    // Writes every page now, so that the first drawing does not take the page faults of fresh
    // memory; a shared picture's pages are also written by the server, from `drawable` (at least
    // as large as the picture), so that the first put does not take them in the server either.
    void touch(std::uint32_t drawable = 0);

    // Whether the server of a connection may take shared memory: it offers MIT-SHM and is reached
    // through a local socket (attaching a segment tells for sure).
    static bool serverOffersSharing(xcb_connection_t* connection);

private:
    X11Picture() = default;

    xcb_connection_t* connection_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    unsigned char* data_ = nullptr;  // shared memory, when the server shares it
    std::uint32_t segment_ = 0;
    // The request after the last put of shared pixels, until its answer is read.
    std::optional<unsigned int> readMark_;
};

}  // namespace platform::x11ui
