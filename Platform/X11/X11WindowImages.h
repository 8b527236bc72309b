#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "Platform/Graphics/Bitmap.h"

struct xcb_connection_t;
struct xcb_get_geometry_reply_t;
struct xcb_get_image_cookie_t;

namespace platform::x11 {

// Pictures of client windows through the Composite extension. A window is redirected
// (automatically: the server still shows it as before) so that its contents are kept in a pixmap of
// its own, whole even where other windows cover it; a picture is read from that pixmap. A window
// that is not shown (minimised, on another desktop) has no pixmap and gives no picture.
//
// That pixmap is server memory held for us, as large as the window, so a window is redirected only
// when its picture is asked for, and only while pictures of it keep being asked for: `hold` after
// its last capture it is let go again (the previews ask anew every few seconds while they are
// shown). A window larger than `redirectPixels` is never redirected and gives no picture, unless
// another client (a compositing manager) keeps its pixmap already, which costs nothing more.
//
// A window just redirected has in its new pixmap what the screen showed there, which for a covered
// window is the window in front; its own client repaints it when told (Expose). Its first picture
// waits, briefly, until the client has drawn (Damage tells), so that it shows the window itself.
// A window no client listens to Expose on, with no windows inside it, is never repainted by its
// client (the server fills what was covered with the window's background): its first picture is
// taken at once.
// That news comes among the connection's events: whoever reads them passes each to `handle`.
// A client too busy to draw within that wait (a loaded machine, a stopped process) leaves the
// first picture showing what the screen showed; the window stays watched while it is held, and
// once its client has drawn it (and paused) `onLateRepaint` is told, so that it can be pictured
// anew at once.
//
// Pictures are made at most `maxSide` pixels on their longer side (scaled down, proportions kept):
// the previews show them far smaller than a window, and a full-size copy of every window would cost
// megabytes each.
class X11WindowImages {
public:
    static constexpr int maxSide = 800;

    struct Limits {
        // How long a window stays redirected after its last capture.
        std::chrono::milliseconds hold{12000};
        // The most pixels (border included) of a window redirected for its picture; 0: the larger of
        // 4096 × 4096 and the largest screen.
        long long redirectPixels = 0;
        // The longest a first picture waits for the client to repaint.
        std::chrono::milliseconds repaintWait{200};
    };

    explicit X11WindowImages(xcb_connection_t* connection) : X11WindowImages(connection, Limits{}) {}
    X11WindowImages(xcb_connection_t* connection, Limits limits);
    // Lets go of every window still redirected.
    ~X11WindowImages();
    X11WindowImages(const X11WindowImages&) = delete;
    X11WindowImages& operator=(const X11WindowImages&) = delete;

    // Whether the server offers Composite; without it there are no pictures.
    bool available() const { return available_; }
    // The window's picture now; nothing when it has none. Callable from any thread.
    std::optional<Bitmap> capture(std::uint32_t window, const std::string& name);
    // How many windows are redirected for pictures now.
    std::size_t redirectedCount() const;
    // Takes the events meant for the pictures (Damage's); false for any other.
    bool handle(const void* event);
    // The window is gone: its copy went with it, and a window given the same number later is
    // another, not redirected, which must not be taken for a window held.
    void destroyed(std::uint32_t window);
    // Called, on a thread of the pictures' own, when a window whose first picture was taken before
    // its client had drawn it has been drawn since. Set before the first capture.
    void onLateRepaint(std::function<void(std::uint32_t window)> handler);

private:
    // The most pixels read whole from the server when it cannot scale a picture itself.
    static constexpr int maxWholeRead = 4096 * 4096;
    // The side of the parts a large window is scaled in.
    static constexpr int kScaleTile = 4096;

    using Clock = std::chrono::steady_clock;
    // The pause in a client's drawing taken as the end of its repaint.
    static constexpr std::chrono::milliseconds kRepaintPause{20};

    void findScalingFormats();
    void findDamage();
    // Names the window's pixmap `pixmap` and reads its geometry (the caller frees it); null when the
    // window has none (not redirected, not shown, gone): nothing is left named then.
    // `alsoAsk` sends requests of its own between the two, to come in the same round trip.
    xcb_get_geometry_reply_t* nameWindowPixmap(std::uint32_t window,
                                               std::uint32_t pixmap,
                                               const std::function<void()>& alsoAsk = nullptr);
    struct Redirectable {
        // Shown and small enough to be redirected.
        bool allowed = false;
        // Some client listens to Expose on it, or it has windows inside: what the redirection
        // uncovers is drawn by a client, not filled by the server.
        bool repaintedByClient = false;
    };
    Redirectable redirectable(std::uint32_t window);
    // Whether the window was redirected now (rather than held already).
    bool holdRedirected(std::uint32_t window);
    void waitForRepaint(std::uint32_t window);
    void letGo(std::uint32_t window);
    // Stops watching the window for a late repaint; under the lock. `destroy`: its damage object
    // is still the server's to free.
    void stopWatchingLocked(std::uint32_t window, bool destroy);
    // The thread that lets go of windows whose hold has run out, and tells of late repaints.
    void letGoExpired();
    std::optional<Bitmap> pictureOf(std::uint32_t pixmap, int width, int height, int depth,
                                    const std::string& name);
    std::optional<Bitmap> read(std::uint32_t drawable, int width, int height, int depth, int limit,
                               const std::string& name);
    // The picture a GetImage request sent before (of width × height pixels) answers with.
    std::optional<Bitmap> readReply(xcb_get_image_cookie_t cookie, int width, int height, int depth, int limit,
                                    const std::string& name);

    xcb_connection_t* connection_;
    Limits limits_;
    bool available_ = false;
    // Render's picture formats of pixmaps at depth 24 and 32; 0 when the server has none.
    std::uint32_t format24_ = 0;
    std::uint32_t format32_ = 0;

    mutable std::mutex mutex_;
    // The windows redirected for pictures, and when each was last captured.
    std::map<std::uint32_t, Clock::time_point> held_;
    // The size of each held window's pixmap at its last picture.
    std::map<std::uint32_t, std::pair<int, int>> heldSizes_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::thread expiry_;

    // Damage's first event; 0 when the server has no Damage.
    std::uint8_t damageEvent_ = 0;
    struct Repaint {
        std::uint32_t window = 0;
        // The (wire) sequence number of the request that made the damage object: the server reports
        // the whole window damaged at once, which is no drawing of the client's.
        std::uint16_t creation = 0;
        int drawn = 0;
        Clock::time_point last;
        // Its first picture was taken before the client drew: watched until it has.
        bool late = false;
    };
    // By damage object: the drawing seen in the windows whose repaint is awaited.
    std::map<std::uint32_t, Repaint> repaints_;
    std::condition_variable drawn_;
    std::function<void(std::uint32_t window)> lateRepaint_;
};

// Scales ARGB pixels down (area average) so that neither side exceeds `maxSide`; smaller pictures
// are kept as they are.
Bitmap scaledDown(int width, int height, const std::uint32_t* pixels, int maxSide, std::string name);

}  // namespace platform::x11
