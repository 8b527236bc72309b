#include "Platform/X11/X11WindowImages.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/render.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform::x11 {

X11WindowImages::X11WindowImages(xcb_connection_t* connection, Limits limits)
    : connection_(connection), limits_(limits) {
    if (limits_.redirectPixels <= 0) {
        // Any window that fits on the screen, and more: a window larger than every screen cannot be
        // seen whole anyway, and its copy would cost the server gigabytes.
        limits_.redirectPixels = 4096LL * 4096;
        for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screens.rem > 0;
             xcb_screen_next(&screens)) {
            limits_.redirectPixels = std::max(
                limits_.redirectPixels,
                static_cast<long long>(screens.data->width_in_pixels) * screens.data->height_in_pixels);
        }
    }
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_composite_id);
    if (extension == nullptr || extension->present == 0) {
        return;
    }
    // NameWindowPixmap needs version 0.2.
    xcb_composite_query_version_reply_t* version = xcb_composite_query_version_reply(
        connection_, xcb_composite_query_version(connection_, 0, 4), nullptr);
    available_ = version != nullptr && (version->major_version > 0 || version->minor_version >= 2);
    std::free(version);
    if (available_) {
        findScalingFormats();
        findDamage();
    }
}

void X11WindowImages::findDamage() {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (extension == nullptr || extension->present == 0) {
        return;
    }
    // A client says which version it speaks before anything else.
    xcb_damage_query_version_reply_t* version =
        xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr);
    if (version != nullptr) {
        damageEvent_ = extension->first_event;
    }
    std::free(version);
}

void X11WindowImages::onLateRepaint(std::function<void(std::uint32_t window)> handler) {
    std::lock_guard lock(mutex_);
    lateRepaint_ = std::move(handler);
}

bool X11WindowImages::handle(const void* received) {
    const auto* event = static_cast<const xcb_generic_event_t*>(received);
    if (damageEvent_ == 0 || (event->response_type & 0x7F) != damageEvent_ + XCB_DAMAGE_NOTIFY) {
        return false;
    }
    const auto* notify = static_cast<const xcb_damage_notify_event_t*>(received);
    std::lock_guard lock(mutex_);
    auto found = repaints_.find(notify->damage);
    if (found == repaints_.end()) {
        return true;
    }
    // The report of the damage object's creation carries the creation's sequence number (the last
    // of our requests the server had read). The creation's damage was subtracted by the request
    // that followed it, so any report with a later number is the client's drawing.
    if (notify->sequence == found->second.creation) {
        return true;
    }
    // Reports come once the damage turns non-empty: clearing it lets the next drawing be reported,
    // so that a pause in the reports is a pause in the drawing.
    xcb_damage_subtract(connection_, notify->damage, XCB_NONE, XCB_NONE);
    xcb_flush(connection_);
    ++found->second.drawn;
    found->second.last = Clock::now();
    if (found->second.late) {
        changed_.notify_all();
    } else {
        drawn_.notify_all();
    }
    return true;
}

void X11WindowImages::waitForRepaint(std::uint32_t window) {
    if (damageEvent_ == 0) {
        return;
    }
    const std::uint32_t damage = xcb_generate_id(connection_);
    const Clock::time_point deadline = Clock::now() + limits_.repaintWait;
    std::unique_lock lock(mutex_);
    // Reported only as the damage turns non-empty (then cleared at each report): a client that
    // draws much costs one report per look, not one per request. The server marks the whole window
    // damaged as it makes the object; cleared at once, the client's drawing is reported from then on.
    const xcb_void_cookie_t creation =
        xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_damage_subtract(connection_, damage, XCB_NONE, XCB_NONE);
    Repaint& watched = repaints_[damage];
    watched.window = window;
    watched.creation = static_cast<std::uint16_t>(creation.sequence);
    xcb_flush(connection_);
    // Until the client has drawn and paused, or the deadline: a client that draws nothing (its
    // background was enough, or nothing of it was covered) is not waited for any longer.
    while (true) {
        const Repaint& repaint = repaints_[damage];
        const Clock::time_point now = Clock::now();
        if (now >= deadline || (repaint.drawn > 0 && now - repaint.last >= kRepaintPause)) {
            break;
        }
        drawn_.wait_until(lock,
                          repaint.drawn > 0 ? std::min(deadline, repaint.last + kRepaintPause) : deadline);
    }
    Repaint& repaint = repaints_[damage];
    if (repaint.drawn == 0 && held_.contains(window)) {
        // Nothing drawn yet: the picture shows what the screen showed. Its drawing, when it comes,
        // is told.
        repaint.late = true;
        changed_.notify_all();
        return;
    }
    repaints_.erase(damage);
    xcb_damage_destroy(connection_, damage);
    xcb_flush(connection_);
}

void X11WindowImages::stopWatchingLocked(std::uint32_t window, bool destroy) {
    for (auto it = repaints_.begin(); it != repaints_.end();) {
        if (it->second.window == window && it->second.late) {
            if (destroy) {
                xcb_damage_destroy(connection_, it->first);
            }
            it = repaints_.erase(it);
        } else {
            ++it;
        }
    }
}

X11WindowImages::~X11WindowImages() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (expiry_.joinable()) {
        expiry_.join();
    }
    if (!held_.empty() || !repaints_.empty()) {
        for (const auto& [damage, repaint] : repaints_) {
            xcb_damage_destroy(connection_, damage);
        }
        for (const auto& [window, lastCapture] : held_) {
            xcb_composite_unredirect_window(connection_, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        }
        xcb_flush(connection_);
    }
}

void X11WindowImages::findScalingFormats() {
    // A window larger than a picture is scaled down by the server (Render, with a transform), so
    // that only the picture's pixels cross the connection, whatever the window's size.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_render_id);
    if (extension == nullptr || extension->present == 0) {
        return;
    }
    xcb_render_query_version_reply_t* version =
        xcb_render_query_version_reply(connection_, xcb_render_query_version(connection_, 0, 11), nullptr);
    // Transforms and filters need version 0.6.
    const bool transforms = version != nullptr && (version->major_version > 0 || version->minor_version >= 6);
    std::free(version);
    if (!transforms) {
        return;
    }
    xcb_render_query_pict_formats_reply_t* formats =
        xcb_render_query_pict_formats_reply(connection_, xcb_render_query_pict_formats(connection_), nullptr);
    if (formats == nullptr) {
        return;
    }
    for (auto it = xcb_render_query_pict_formats_formats_iterator(formats); it.rem > 0;
         xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t& format = *it.data;
        const xcb_render_directformat_t& direct = format.direct;
        const bool rgb = format.type == XCB_RENDER_PICT_TYPE_DIRECT && direct.red_shift == 16 &&
                         direct.red_mask == 0xFF && direct.green_shift == 8 && direct.green_mask == 0xFF &&
                         direct.blue_shift == 0 && direct.blue_mask == 0xFF;
        if (rgb && format.depth == 24 && direct.alpha_mask == 0) {
            format24_ = format.id;
        } else if (rgb && format.depth == 32 && direct.alpha_shift == 24 && direct.alpha_mask == 0xFF) {
            format32_ = format.id;
        }
    }
    std::free(formats);
}

std::size_t X11WindowImages::redirectedCount() const {
    std::lock_guard lock(mutex_);
    return held_.size();
}

xcb_get_geometry_reply_t* X11WindowImages::nameWindowPixmap(std::uint32_t window,
                                                            std::uint32_t pixmap,
                                                            const std::function<void()>& alsoAsk) {
    // One round trip for both: the pixmap's size is asked right behind the naming, and comes (or
    // fails) with it.
    const auto named = xcb_composite_name_window_pixmap_checked(connection_, window, pixmap);
    const auto geometryCookie = xcb_get_geometry(connection_, pixmap);
    if (alsoAsk) {
        alsoAsk();
    }
    xcb_generic_error_t* error = xcb_request_check(connection_, named);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection_, geometryCookie, nullptr);
    if (error != nullptr) {
        std::free(error);
        std::free(geometry);
        return nullptr;
    }
    if (geometry == nullptr) {
        // Named, but its size not told: the pixmap is let go here, as nothing reads it.
        xcb_free_pixmap(connection_, pixmap);
    }
    return geometry;
}

X11WindowImages::Redirectable X11WindowImages::redirectable(std::uint32_t window) {
    const auto attributesCookie = xcb_get_window_attributes(connection_, window);
    const auto geometryCookie = xcb_get_geometry(connection_, window);
    const auto treeCookie = xcb_query_tree(connection_, window);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection_, attributesCookie, nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection_, geometryCookie, nullptr);
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, treeCookie, nullptr);
    Redirectable result;
    if (attributes != nullptr && geometry != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
        const long long border = 2LL * geometry->border_width;
        result.allowed = (geometry->width + border) * (geometry->height + border) <= limits_.redirectPixels;
        // Toolkits draw in windows inside the top-level one, which alone hear of their exposures:
        // a window with any inside it is taken as drawn by its client.
        result.repaintedByClient = (attributes->all_event_masks & XCB_EVENT_MASK_EXPOSURE) != 0 ||
                                   tree == nullptr || tree->children_len > 0;
    }
    std::free(attributes);
    std::free(geometry);
    std::free(tree);
    return result;
}

bool X11WindowImages::holdRedirected(std::uint32_t window) {
    std::lock_guard lock(mutex_);
    if (stopping_) {
        return false;
    }
    const bool added = held_.emplace(window, Clock::now()).second;
    if (added) {
        xcb_composite_redirect_window(connection_, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    }
    if (!expiry_.joinable()) {
        expiry_ = std::thread([this] { letGoExpired(); });
    }
    changed_.notify_all();
    return added;
}

void X11WindowImages::letGo(std::uint32_t window) {
    std::lock_guard lock(mutex_);
    heldSizes_.erase(window);
    if (held_.erase(window) > 0) {
        stopWatchingLocked(window, true);
        xcb_composite_unredirect_window(connection_, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
        xcb_flush(connection_);
    }
}

void X11WindowImages::destroyed(std::uint32_t window) {
    std::lock_guard lock(mutex_);
    held_.erase(window);
    heldSizes_.erase(window);
    // The server freed its damage objects with it.
    stopWatchingLocked(window, false);
}

void X11WindowImages::letGoExpired() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const Clock::time_point now = Clock::now();
        std::optional<Clock::time_point> next;
        auto wakeAt = [&next](Clock::time_point at) { next = next ? std::min(*next, at) : at; };
        bool flush = false;
        for (auto it = held_.begin(); it != held_.end();) {
            const Clock::time_point end = it->second + limits_.hold;
            if (end <= now) {
                // A window destroyed meanwhile makes this an error nobody waits for: harmless.
                stopWatchingLocked(it->first, true);
                xcb_composite_unredirect_window(connection_, it->first, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
                heldSizes_.erase(it->first);
                it = held_.erase(it);
                flush = true;
            } else {
                wakeAt(end);
                ++it;
            }
        }
        // Late repaints that have paused: the window is drawn now.
        std::vector<std::uint32_t> drawn;
        for (auto it = repaints_.begin(); it != repaints_.end();) {
            const Repaint& repaint = it->second;
            if (!repaint.late || repaint.drawn == 0) {
                ++it;
            } else if (now - repaint.last >= kRepaintPause) {
                drawn.push_back(repaint.window);
                xcb_damage_destroy(connection_, it->first);
                it = repaints_.erase(it);
                flush = true;
            } else {
                wakeAt(repaint.last + kRepaintPause);
                ++it;
            }
        }
        if (flush) {
            xcb_flush(connection_);
        }
        if (!drawn.empty()) {
            // Told outside the lock: whoever is told may ask for the picture at once.
            const auto tell = lateRepaint_;
            lock.unlock();
            if (tell) {
                for (const std::uint32_t window : drawn) {
                    tell(window);
                }
            }
            lock.lock();
            continue;
        }
        if (next) {
            changed_.wait_until(lock, *next);
        } else {
            changed_.wait(lock);
        }
    }
}

std::optional<Bitmap> X11WindowImages::capture(std::uint32_t window, const std::string& name) {
    if (!available_) {
        return std::nullopt;
    }
    bool held = false;
    std::optional<std::pair<int, int>> lastSize;
    {
        std::lock_guard lock(mutex_);
        if (auto found = held_.find(window); found != held_.end()) {
            found->second = Clock::now();
            held = true;
            if (auto size = heldSizes_.find(window); size != heldSizes_.end()) {
                lastSize = size->second;
            }
        }
    }
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    // A window pictured before is most likely as large as it was then: its picture is asked for
    // right behind the naming, and comes in the same round trip; it is used only when the pixmap
    // proves as large.
    std::optional<xcb_get_image_cookie_t> early;
    // A window we do not hold may still have its pixmap: a compositing manager redirects every
    // window, and then its picture costs nothing more.
    xcb_get_geometry_reply_t* geometry = nameWindowPixmap(window, pixmap, [&] {
        if (lastSize && std::max(lastSize->first, lastSize->second) <= maxSide) {
            early = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                  static_cast<std::uint16_t>(lastSize->first),
                                  static_cast<std::uint16_t>(lastSize->second), ~0u);
        }
    });
    const auto dropEarly = [&] {
        if (early) {
            xcb_discard_reply(connection_, early->sequence);
            early.reset();
        }
    };
    if (geometry == nullptr) {
        dropEarly();
        if (held) {
            // Not shown now (minimised, on another desktop), or gone: it needs no copy meanwhile.
            letGo(window);
            return std::nullopt;
        }
        const Redirectable redirect = redirectable(window);
        if (!redirect.allowed) {
            return std::nullopt;
        }
        // Nobody to wait for when no client is told to draw what the redirection uncovers.
        if (holdRedirected(window) && redirect.repaintedByClient) {
            waitForRepaint(window);
        }
        geometry = nameWindowPixmap(window, pixmap);
        if (geometry == nullptr) {
            letGo(window);
            return std::nullopt;
        }
    }
    std::optional<Bitmap> image;
    if (geometry->width > 0 && geometry->height > 0 &&
        (geometry->depth == 24 || geometry->depth == 32)) {
        if (early && lastSize == std::pair<int, int>(geometry->width, geometry->height)) {
            image = readReply(*early, geometry->width, geometry->height, geometry->depth, maxSide, name);
            early.reset();
        } else {
            dropEarly();
            image = pictureOf(pixmap, geometry->width, geometry->height, geometry->depth, name);
        }
        if (image) {
            std::lock_guard lock(mutex_);
            if (held_.contains(window)) {
                heldSizes_[window] = {geometry->width, geometry->height};
            }
        }
    }
    dropEarly();
    std::free(geometry);
    xcb_free_pixmap(connection_, pixmap);
    xcb_flush(connection_);
    return image;
}

std::optional<Bitmap> X11WindowImages::pictureOf(std::uint32_t pixmap, int width, int height, int depth,
                                                 const std::string& name) {
    const int longer = std::max(width, height);
    if (longer <= maxSide) {
        return read(pixmap, width, height, depth, maxSide, name);
    }
    const std::uint32_t format = depth == 32 ? format32_ : format24_;
    if (format == 0) {
        // Without server-side scaling, only a window of bounded size is read whole and scaled here;
        // a larger one gives no picture rather than gigabytes through the connection.
        if (static_cast<long long>(width) * height > static_cast<long long>(maxWholeRead)) {
            return std::nullopt;
        }
        return read(pixmap, width, height, depth, maxSide, name);
    }
    const int newWidth = std::max(1, static_cast<int>(static_cast<long long>(width) * maxSide / longer));
    const int newHeight = std::max(1, static_cast<int>(static_cast<long long>(height) * maxSide / longer));

    // Render's arithmetic overflows on sources near the largest window size, so the window is
    // scaled a tile at a time: each tile is copied into a pixmap of its own (server side) and
    // scaled into its part of the picture.
    const double scaleX = double(width) / newWidth;
    const double scaleY = double(height) / newHeight;
    const xcb_pixmap_t small = xcb_generate_id(connection_);
    const xcb_render_picture_t target = xcb_generate_id(connection_);
    const xcb_pixmap_t tile = xcb_generate_id(connection_);
    const xcb_render_picture_t source = xcb_generate_id(connection_);
    const xcb_gcontext_t copier = xcb_generate_id(connection_);
    const int tileSide = std::min(kScaleTile, longer);
    xcb_create_pixmap(connection_, static_cast<std::uint8_t>(depth), small, pixmap,
                      static_cast<std::uint16_t>(newWidth), static_cast<std::uint16_t>(newHeight));
    xcb_render_create_picture(connection_, target, small, format, 0, nullptr);
    xcb_create_pixmap(connection_, static_cast<std::uint8_t>(depth), tile, pixmap,
                      static_cast<std::uint16_t>(tileSide), static_cast<std::uint16_t>(tileSide));
    xcb_create_gc(connection_, copier, tile, 0, nullptr);
    // Samples past the edges repeat the edge, so the picture's border is not darkened.
    const std::uint32_t repeat = XCB_RENDER_REPEAT_PAD;
    xcb_render_create_picture(connection_, source, tile, format, XCB_RENDER_CP_REPEAT, &repeat);
    static constexpr char filter[] = "bilinear";
    xcb_render_set_picture_filter(connection_, source, sizeof filter - 1, filter, 0, nullptr);
    // 16.16 fixed point.
    auto fixed = [](double value) { return static_cast<xcb_render_fixed_t>(std::lround(value * 65536.0)); };
    // The picture's pixels whose centres fall in [from, to) of the window.
    auto first = [](double from, double scale, int limit) {
        return std::clamp(static_cast<int>(std::ceil(from / scale - 0.5)), 0, limit);
    };
    for (int top = 0; top < height; top += tileSide) {
        const int tileHeight = std::min(tileSide, height - top);
        const int y0 = first(top, scaleY, newHeight);
        const int y1 = first(top + tileHeight, scaleY, newHeight);
        for (int left = 0; left < width; left += tileSide) {
            const int tileWidth = std::min(tileSide, width - left);
            const int x0 = first(left, scaleX, newWidth);
            const int x1 = first(left + tileWidth, scaleX, newWidth);
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            xcb_copy_area(connection_, pixmap, tile, copier, static_cast<std::int16_t>(left),
                          static_cast<std::int16_t>(top), 0, 0, static_cast<std::uint16_t>(tileWidth),
                          static_cast<std::uint16_t>(tileHeight));
            // A point p of the part maps to (p + x0) * scale - left of the tile.
            const xcb_render_transform_t transform{fixed(scaleX), 0, fixed(x0 * scaleX - left),
                                                   0, fixed(scaleY), fixed(y0 * scaleY - top),
                                                   0, 0, fixed(1.0)};
            xcb_render_set_picture_transform(connection_, source, transform);
            xcb_render_composite(connection_, XCB_RENDER_PICT_OP_SRC, source, 0, target, 0, 0, 0, 0,
                                 static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                                 static_cast<std::uint16_t>(x1 - x0), static_cast<std::uint16_t>(y1 - y0));
        }
    }
    // A window gone meanwhile, or no memory for the copies, shows as an error: no picture.
    xcb_generic_error_t* error = xcb_request_check(connection_, xcb_free_gc_checked(connection_, copier));
    std::optional<Bitmap> image;
    if (error == nullptr) {
        image = read(small, newWidth, newHeight, depth, maxSide, name);
    }
    std::free(error);
    xcb_render_free_picture(connection_, source);
    xcb_render_free_picture(connection_, target);
    xcb_free_pixmap(connection_, tile);
    xcb_free_pixmap(connection_, small);
    return image;
}

std::optional<Bitmap> X11WindowImages::read(std::uint32_t drawable, int width, int height, int depth,
                                            int limit, const std::string& name) {
    return readReply(xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, 0, 0,
                                   static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0u),
                     width, height, depth, limit, name);
}

std::optional<Bitmap> X11WindowImages::readReply(xcb_get_image_cookie_t cookie, int width, int height, int depth,
                                                 int limit, const std::string& name) {
    xcb_generic_error_t* error = nullptr;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection_, cookie, &error);
    std::free(error);
    std::optional<Bitmap> image;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (reply != nullptr && static_cast<std::size_t>(xcb_get_image_data_length(reply)) >= count * 4) {
        // 32 bits a pixel in the server's order (little-endian here): 0xAARRGGBB, with no alpha at
        // depth 24.
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
        std::vector<std::uint32_t> pixels(data, data + count);
        if (depth == 24) {
            for (auto& pixel : pixels) {
                pixel |= 0xFF000000u;
            }
        }
        image = scaledDown(width, height, pixels.data(), limit, name);
    }
    std::free(reply);
    return image;
}

Bitmap scaledDown(int width, int height, const std::uint32_t* pixels, int maxSide, std::string name) {
    const int longer = std::max(width, height);
    if (longer <= maxSide) {
        return Bitmap::fromPixels(width, height,
                                  std::vector<std::uint32_t>(pixels, pixels + std::size_t(width) * height),
                                  std::move(name));
    }
    const int newWidth = std::max(1, static_cast<int>(static_cast<long long>(width) * maxSide / longer));
    const int newHeight = std::max(1, static_cast<int>(static_cast<long long>(height) * maxSide / longer));
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(newWidth) * newHeight);
    for (int y = 0; y < newHeight; ++y) {
        const int top = static_cast<int>(static_cast<long long>(y) * height / newHeight);
        const int bottom =
            std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * height / newHeight));
        for (int x = 0; x < newWidth; ++x) {
            const int left = static_cast<int>(static_cast<long long>(x) * width / newWidth);
            const int right =
                std::max(left + 1, static_cast<int>(static_cast<long long>(x + 1) * width / newWidth));
            std::uint64_t sum[4] = {0, 0, 0, 0};
            for (int row = top; row < bottom; ++row) {
                for (int column = left; column < right; ++column) {
                    const std::uint32_t pixel = pixels[static_cast<std::size_t>(row) * width + column];
                    for (int channel = 0; channel < 4; ++channel) {
                        sum[channel] += (pixel >> (channel * 8)) & 0xFFu;
                    }
                }
            }
            const auto area = static_cast<std::uint64_t>(bottom - top) * (right - left);
            std::uint32_t average = 0;
            for (int channel = 0; channel < 4; ++channel) {
                average |= static_cast<std::uint32_t>((sum[channel] + area / 2) / area) << (channel * 8);
            }
            scaled[static_cast<std::size_t>(y) * newWidth + x] = average;
        }
    }
    return Bitmap::fromPixels(newWidth, newHeight, std::move(scaled), std::move(name));
}

}  // namespace platform::x11
