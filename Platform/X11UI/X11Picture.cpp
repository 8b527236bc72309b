#include "Platform/X11UI/X11Picture.h"

#include <cairo.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace platform::x11ui {

bool X11Picture::serverOffersSharing(xcb_connection_t* connection) {
    // Only a server reached through a local socket shares this machine's memory: a segment number
    // means another segment, or none, on the machine of a server reached over the network.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(xcb_get_file_descriptor(connection), reinterpret_cast<sockaddr*>(&address), &length) !=
            0 ||
        address.ss_family != AF_UNIX) {
        return false;
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
    return extension != nullptr && extension->present != 0;
}

std::unique_ptr<X11Picture> X11Picture::make(int width,
                                             int height,
                                             xcb_connection_t* connection,
                                             bool share) {
    std::unique_ptr<X11Picture> picture(new X11Picture());
    picture->connection_ = connection;
    picture->width_ = width;
    picture->height_ = height;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    if (share && stride > 0 && width > 0 && height > 0) {
        const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
        const int id = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id >= 0) {
            void* at = ::shmat(id, nullptr, 0);
            if (at != reinterpret_cast<void*>(-1)) {
                const std::uint32_t segment = xcb_generate_id(connection);
                // A server on another machine (or one that refuses) cannot attach it: plain puts then.
                xcb_generic_error_t* error =
                    xcb_request_check(connection, xcb_shm_attach_checked(connection, segment, id, 0));
                if (error == nullptr) {
                    picture->data_ = static_cast<unsigned char*>(at);
                    picture->segment_ = segment;
                } else {
                    std::free(error);
                    ::shmdt(at);
                }
            }
            // Marked for removal at once: it goes with the last detach, however the program ends.
            ::shmctl(id, IPC_RMID, nullptr);
        }
    }
    picture->surface_ =
        picture->data_ != nullptr
            ? cairo_image_surface_create_for_data(picture->data_, CAIRO_FORMAT_ARGB32, width, height, stride)
            : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(picture->surface_) != CAIRO_STATUS_SUCCESS) {
        return nullptr;
    }
    return picture;
}

X11Picture::~X11Picture() {
    if (surface_ != nullptr) {
        cairo_surface_destroy(surface_);
    }
    if (readMark_) {
        xcb_discard_reply(connection_, *readMark_);
    }
    if (segment_ != 0) {
        // The server lets go of it once it has done the requests before the detach.
        xcb_shm_detach(connection_, segment_);
        xcb_flush(connection_);
    }
    if (data_ != nullptr) {
        ::shmdt(data_);
    }
}

unsigned int X11Picture::put(std::uint32_t drawable,
                             std::uint32_t gc,
                             std::uint8_t depth,
                             int top,
                             int bottom) {
    top = std::clamp(top, 0, height_);
    bottom = std::clamp(bottom, top, height_);
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    if (segment_ != 0) {
        // One request for the whole band, whatever its size: the server reads it from the segment.
        const unsigned int request =
            xcb_shm_put_image(connection_, drawable, gc, static_cast<std::uint16_t>(stride / 4),
                              static_cast<std::uint16_t>(height_), 0, static_cast<std::uint16_t>(top),
                              static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(bottom - top), 0,
                              static_cast<std::int16_t>(top), depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_, 0)
                .sequence;
        // The server handles a connection's requests in order: its answer to this one comes once
        // it has read the pixels. Asked now, it is there by the next drawing unless that comes at
        // once.
        if (readMark_) {
            xcb_discard_reply(connection_, *readMark_);
        }
        readMark_ = xcb_get_input_focus(connection_).sequence;
        return request;
    }
    std::optional<unsigned int> firstRequest;
    // In bands of rows that fit one request.
    const std::uint32_t maximumBytes = xcb_get_maximum_request_length(connection_) * 4;
    const std::uint32_t rowBytes = static_cast<std::uint32_t>(width_) * 4;
    const int rowsPerRequest =
        std::max<int>(1, static_cast<int>((maximumBytes - 64) / std::max<std::uint32_t>(rowBytes, 1)));
    std::vector<unsigned char> band;
    for (int row0 = top; row0 < bottom; row0 += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, bottom - row0);
        const unsigned char* start = data + static_cast<std::size_t>(row0) * static_cast<std::size_t>(stride);
        const unsigned char* pixels = start;
        if (static_cast<std::uint32_t>(stride) != rowBytes) {
            band.resize(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(rows));
            for (int row = 0; row < rows; ++row) {
                std::memcpy(band.data() + static_cast<std::size_t>(row) * rowBytes,
                            start + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride),
                            rowBytes);
            }
            pixels = band.data();
        }
        const xcb_void_cookie_t request = xcb_put_image(
            connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, static_cast<std::uint16_t>(width_),
            static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(row0), 0, depth,
            rowBytes * static_cast<std::uint32_t>(rows), pixels);
        if (!firstRequest) {
            firstRequest = request.sequence;
        }
    }
    return firstRequest.value_or(0);
}

void X11Picture::waitUntilRead() {
    if (!readMark_) {
        return;
    }
    const unsigned int mark = *std::exchange(readMark_, std::nullopt);
    // Mostly answered long ago (the last showing's picture): then nothing is waited for.
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(connection_, mark, &reply, &error) == 0) {
        reply = xcb_get_input_focus_reply(connection_, xcb_get_input_focus_cookie_t{mark}, &error);
    }
    std::free(reply);
    std::free(error);
}

void X11Picture::touch(std::uint32_t drawable) {
    if (segment_ != 0 && drawable != 0) {
        // The server maps the segment's pages only as it first reads them, and a first picture of
        // several megabytes cost it a page fault per page at the first showing. Having it copy
        // the drawable's pixels into the segment now maps them all; waited for, so that its
        // writing is over before the picture is cleared and drawn into.
        auto* reply = xcb_shm_get_image_reply(
            connection_,
            xcb_shm_get_image(connection_, drawable, 0, 0, static_cast<std::uint16_t>(width_),
                              static_cast<std::uint16_t>(height_), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment_, 0),
            nullptr);
        std::free(reply);
    }
    cairo_surface_flush(surface_);
    std::memset(cairo_image_surface_get_data(surface_), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(surface_)) *
                    static_cast<std::size_t>(height_));
    cairo_surface_mark_dirty(surface_);
}

}  // namespace platform::x11ui
