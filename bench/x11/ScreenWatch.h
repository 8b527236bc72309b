#pragma once

// What a person sees of a window that comes up, as another client sees it: the root window's pixels
// polled as fast as the server hands them out (through a shared memory segment when the server
// offers MIT-SHM), from a key press until the picture stops changing; and the floor under any
// program's showing, a trivial client that maps a full-screen window with a ready-made picture.
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmar::bench {

// A shared memory segment attached here and, when the server takes it, to the server.
class SharedPixels {
public:
    SharedPixels(xcb_connection_t* connection, std::size_t bytes) : connection_(connection), bytes_(bytes) {
        id_ = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id_ < 0) {
            return;
        }
        void* at = ::shmat(id_, nullptr, 0);
        // Removed now: it goes when the last one detaches, whatever ends this process.
        ::shmctl(id_, IPC_RMID, nullptr);
        if (at == reinterpret_cast<void*>(-1)) {
            return;
        }
        data_ = static_cast<unsigned char*>(at);
        segment_ = xcb_generate_id(connection_);
        xcb_generic_error_t* error =
            xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment_, id_, 0));
        if (error != nullptr) {
            std::free(error);
            segment_ = 0;
        }
    }
    ~SharedPixels() {
        if (segment_ != 0) {
            xcb_shm_detach(connection_, segment_);
            xcb_flush(connection_);
        }
        if (data_ != nullptr) {
            ::shmdt(data_);
        }
    }
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    // Whether the server has the segment too.
    bool shared() const { return segment_ != 0; }
    std::uint32_t segment() const { return segment_; }
    unsigned char* data() const { return data_; }
    std::size_t bytes() const { return bytes_; }

    static bool serverOffers(xcb_connection_t* connection) {
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_shm_id);
        return extension != nullptr && extension->present != 0;
    }

private:
    xcb_connection_t* connection_;
    std::size_t bytes_;
    int id_ = -1;
    unsigned char* data_ = nullptr;
    std::uint32_t segment_ = 0;
};

// A frame of the root window: its fingerprint and how much of it is one flat colour where it
// differs from another frame.
struct Frame {
    std::uint64_t fingerprint = 0;
    std::vector<std::uint32_t> pixels;
};

// What came on screen after a key press, in seconds from the press.
struct Showing {
    // The first frame that differs from the one before the press.
    double firstChange = 0;
    // The first frame that is the settled picture.
    double complete = 0;
    // Frames seen between the first change and the settled picture.
    int partialFrames = 0;
    // Of those, frames where the changed part is mostly one colour that the settled picture does
    // not have there: a window's plain background before its picture.
    int plainFrames = 0;
};

class ScreenWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit ScreenWatch(const std::string& display) {
        connection_ = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection_) != 0) {
            throw std::runtime_error("the screen watch cannot connect to " + display);
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        width_ = screen->width_in_pixels;
        height_ = screen->height_in_pixels;
        if (SharedPixels::serverOffers(connection_)) {
            shared_ =
                std::make_unique<SharedPixels>(connection_, static_cast<std::size_t>(width_) * height_ * 4);
            if (!shared_->shared()) {
                shared_.reset();
            }
        }
        // The frames a showing keeps, made and touched now: a watch that made its 4 MB frames as it
        // polled would fault in fresh pages on the CPU the program watched may want, at the first
        // showing above all.
        for (int spare = 0; spare < kSpareFrames; ++spare) {
            spare_.emplace_back(static_cast<std::size_t>(width_) * height_, 0u);
        }
    }
    ~ScreenWatch() {
        shared_.reset();
        xcb_disconnect(connection_);
    }
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;

    bool polledThroughSharedMemory() const { return shared_ != nullptr; }

    // The root window's pixels now, in a frame's pixels given back before when there is one.
    Frame grab() {
        Frame frame;
        const std::size_t count = static_cast<std::size_t>(width_) * height_;
        if (!spare_.empty()) {
            frame.pixels = std::move(spare_.back());
            spare_.pop_back();
        }
        frame.pixels.resize(count);
        if (shared_) {
            auto* reply = xcb_shm_get_image_reply(
                connection_,
                xcb_shm_get_image(connection_, root_, 0, 0, static_cast<std::uint16_t>(width_),
                                  static_cast<std::uint16_t>(height_), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                  shared_->segment(), 0),
                nullptr);
            if (reply == nullptr) {
                throw std::runtime_error("the server gave no picture of the root window");
            }
            std::free(reply);
            std::memcpy(frame.pixels.data(), shared_->data(), count * 4);
        } else {
            auto* reply = xcb_get_image_reply(
                connection_,
                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0,
                              static_cast<std::uint16_t>(width_), static_cast<std::uint16_t>(height_), ~0u),
                nullptr);
            if (reply == nullptr) {
                throw std::runtime_error("the server gave no picture of the root window");
            }
            std::memcpy(
                frame.pixels.data(), xcb_get_image_data(reply),
                std::min<std::size_t>(count * 4, static_cast<std::size_t>(xcb_get_image_data_length(reply))));
            std::free(reply);
        }
        std::uint64_t hash = 0xcbf29ce484222325ULL;
        for (const std::uint32_t pixel : frame.pixels) {
            hash = (hash ^ (pixel & 0xFFFFFFu)) * 0x100000001b3ULL;
        }
        frame.fingerprint = hash;
        return frame;
    }

    // Polls from `start` (the press, already sent) until the screen has not changed for `settle`
    // (at most `timeout`); nothing when it never changed from `before`.
    std::optional<Showing> watch(const Frame& before,
                                 Clock::time_point start,
                                 std::chrono::milliseconds settle,
                                 std::chrono::milliseconds timeout) {
        struct Seen {
            double at = 0;
            Frame frame;
        };
        std::vector<Seen> seen;
        const auto deadline = start + timeout;
        auto lastChange = Clock::now();
        std::uint64_t last = before.fingerprint;
        while (Clock::now() < deadline) {
            Frame frame = grab();
            const auto now = Clock::now();
            if (frame.fingerprint != last) {
                last = frame.fingerprint;
                lastChange = now;
                seen.push_back(Seen{std::chrono::duration<double>(now - start).count(), std::move(frame)});
                continue;
            }
            giveBack(std::move(frame));
            if (!seen.empty() && now - lastChange >= settle) {
                break;
            }
        }
        struct GiveBack {
            ScreenWatch& watch;
            std::vector<Seen>& seen;
            ~GiveBack() {
                for (Seen& frame : seen) {
                    watch.giveBack(std::move(frame.frame));
                }
            }
        } giveBackSeen{*this, seen};
        if (seen.empty()) {
            return std::nullopt;
        }
        const Frame& settled = seen.back().frame;
        if (const char* folder = std::getenv("VELMAR_BENCH_PICTURES")) {
            // The settled picture, as raw 32-bit pixels (BGRA) of the root's size, to be looked at.
            const std::string path = std::string(folder) + "/showing-" + std::to_string(showingsWritten_++) +
                                     "-" + std::to_string(width_) + "x" + std::to_string(height_) + ".bgra";
            if (FILE* file = std::fopen(path.c_str(), "wb")) {
                std::fwrite(settled.pixels.data(), 4, settled.pixels.size(), file);
                std::fclose(file);
            }
        }
        if (std::getenv("VELMAR_BENCH_FRAMES") != nullptr) {
            // Where each frame seen differs from the one before it, to tell what changed.
            const Frame* previous = &before;
            for (const Seen& frame : seen) {
                int left = width_, top = height_, right = -1, bottom = -1;
                for (int y = 0; y < height_; ++y) {
                    for (int x = 0; x < width_; ++x) {
                        const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
                        if ((frame.frame.pixels[at] ^ previous->pixels[at]) & 0xFFFFFFu) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                            top = std::min(top, y);
                            bottom = std::max(bottom, y);
                        }
                    }
                }
                std::fprintf(stderr, "frame at %.1f ms: changed %d,%d to %d,%d\n", frame.at * 1000, left, top,
                             right, bottom);
                previous = &frame.frame;
            }
        }
        Showing showing;
        showing.firstChange = seen.front().at;
        for (const Seen& frame : seen) {
            if (frame.frame.fingerprint == settled.fingerprint) {
                showing.complete = frame.at;
                break;
            }
            ++showing.partialFrames;
            showing.plainFrames += isPlain(before, frame.frame, settled) ? 1 : 0;
        }
        return showing;
    }

    // Polls until the screen shows `frame` again (at most `timeout`).
    bool waitFor(const Frame& frame, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            Frame now = grab();
            const bool same = now.fingerprint == frame.fingerprint;
            giveBack(std::move(now));
            if (same) {
                return true;
            }
        }
        return false;
    }

    // Keeps a frame's pixels for a later grab.
    void giveBack(Frame&& frame) {
        if (frame.pixels.size() == static_cast<std::size_t>(width_) * height_) {
            spare_.push_back(std::move(frame.pixels));
        }
    }

    int width() const { return width_; }
    int height() const { return height_; }

private:
    // Whether what changed from `before` in `frame` is mostly one colour that `settled` does not
    // show there.
    static bool isPlain(const Frame& before, const Frame& frame, const Frame& settled) {
        std::unordered_map<std::uint32_t, std::size_t> colours;
        std::size_t changed = 0;
        for (std::size_t at = 0; at < frame.pixels.size(); ++at) {
            const std::uint32_t pixel = frame.pixels[at] & 0xFFFFFFu;
            if (pixel != (before.pixels[at] & 0xFFFFFFu)) {
                ++changed;
                if (pixel != (settled.pixels[at] & 0xFFFFFFu)) {
                    ++colours[pixel];
                }
            }
        }
        for (const auto& [colour, count] : colours) {
            if (changed > 0 && count * 2 > changed) {
                return true;
            }
        }
        return false;
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<SharedPixels> shared_;
    int showingsWritten_ = 0;
    // A showing keeps a few frames; the polling one and the one before the press come on top.
    static constexpr int kSpareFrames = 12;
    std::vector<std::vector<std::uint32_t>> spare_;
};

// The floor: a client that holds a key and, while it is down, shows a window as large as the screen
// with a picture made ahead, mapped and put in one flush (by a plain put, or through MIT-SHM).
// Runs in a process of its own (its own process group), until it is killed or the server goes.
enum class FloorPut { plain, sharedMemory };

inline pid_t startFloorClient(const std::string& display, std::uint8_t keycode, FloorPut put) {
    const pid_t child = ::fork();
    if (child != 0) {
        if (child > 0) {
            ::setpgid(child, child);
        }
        return child;
    }
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        ::_exit(2);
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    // Nothing for the server to paint before the picture: no background.
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                      static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, window, 0, nullptr);
    // A dark picture with a lighter panel, as a switcher's.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint32_t> own;
    std::unique_ptr<SharedPixels> shared;
    std::uint32_t* pixels = nullptr;
    if (put == FloorPut::sharedMemory) {
        shared = std::make_unique<SharedPixels>(connection, bytes);
        if (!shared->shared()) {
            ::_exit(3);
        }
        pixels = reinterpret_cast<std::uint32_t*>(shared->data());
    } else {
        own.resize(bytes / 4);
        pixels = own.data();
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool panel = x > width / 8 && x < width * 7 / 8 && y > height / 8 && y < height * 7 / 8;
            pixels[static_cast<std::size_t>(y) * width + x] =
                panel ? 0xFF303038u + static_cast<std::uint32_t>((x ^ y) & 0x0F) : 0xFF101012u;
        }
    }
    xcb_grab_key(connection, 1, screen->root, XCB_MOD_MASK_ANY, keycode, XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    xcb_flush(connection);
    const std::uint32_t maximumBytes = xcb_get_maximum_request_length(connection) * 4;
    if (put == FloorPut::plain && maximumBytes < bytes + 64) {
        ::_exit(4);  // one request must carry the picture
    }
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const auto type = event->response_type & ~0x80;
        if (type == XCB_KEY_PRESS) {
            xcb_map_window(connection, window);
            if (put == FloorPut::sharedMemory) {
                xcb_shm_put_image(connection, window, gc, static_cast<std::uint16_t>(width),
                                  static_cast<std::uint16_t>(height), 0, 0, static_cast<std::uint16_t>(width),
                                  static_cast<std::uint16_t>(height), 0, 0, screen->root_depth,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, 0, shared->segment(), 0);
            } else {
                xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc,
                              static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), 0, 0, 0,
                              screen->root_depth, static_cast<std::uint32_t>(bytes),
                              reinterpret_cast<const std::uint8_t*>(pixels));
            }
            xcb_flush(connection);
        } else if (type == XCB_KEY_RELEASE) {
            xcb_unmap_window(connection, window);
            xcb_flush(connection);
        }
        std::free(event);
    }
    ::_exit(0);
}

}  // namespace velmar::bench
