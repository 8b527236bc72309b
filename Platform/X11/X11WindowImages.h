#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Graphics/Bitmap.h"

struct xcb_connection_t;

namespace platform::x11 {

// Pictures of client windows through the Composite extension. Each client window is redirected
// (automatically: the server still shows it as before) so that its contents are kept in a pixmap of
// its own, whole even where other windows cover it; a picture is read from that pixmap. A window
// that is not shown (minimised, on another desktop) has no pixmap and gives no picture.
//
// Pictures are made at most `maxSide` pixels on their longer side (scaled down, proportions kept):
// the previews show them far smaller than a window, and a full-size copy of every window would cost
// megabytes each.
class X11WindowImages {
public:
    static constexpr int maxSide = 800;

    explicit X11WindowImages(xcb_connection_t* connection);

    // Whether the server offers Composite; without it there are no pictures.
    bool available() const { return available_; }
    // Keeps the window's contents from now on.
    void redirect(std::uint32_t window);
    // The window's picture now; nothing when it has none.
    std::optional<Bitmap> capture(std::uint32_t window, const std::string& name);

private:
    // The most pixels read whole from the server when it cannot scale a picture itself.
    static constexpr int maxWholeRead = 4096 * 4096;
    // The side of the parts a large window is scaled in.
    static constexpr int kScaleTile = 4096;

    void findScalingFormats();
    std::optional<Bitmap> pictureOf(std::uint32_t pixmap, int width, int height, int depth,
                                    const std::string& name);
    std::optional<Bitmap> read(std::uint32_t drawable, int width, int height, int depth, int limit,
                               const std::string& name);

    xcb_connection_t* connection_;
    bool available_ = false;
    // Render's picture formats of pixmaps at depth 24 and 32; 0 when the server has none.
    std::uint32_t format24_ = 0;
    std::uint32_t format32_ = 0;
};

// Scales ARGB pixels down (area average) so that neither side exceeds `maxSide`; smaller pictures
// are kept as they are.
Bitmap scaledDown(int width, int height, const std::uint32_t* pixels, int maxSide, std::string name);

}  // namespace platform::x11
