#pragma once

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Color.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"

// Draws a window of the UI kit as a person would see it: the window's background and title bar,
// then its view tree back to front, each view with its layer (shadow, background colour, corner
// radius, contents image with its gravity, sublayers, border), what the view itself draws (its
// recorded draw(rect), and the controls of the kit: text fields with their attributed texts and
// underlines, buttons, checkboxes, pop-ups, sliders, boxes, image views, text views, effect views)
// and its subviews, clipped where a layer masks to its bounds or a clip view scrolls. Hidden views
// are left out; alpha values apply to everything under them. The picture is the window's frame at
// the backing scale factor of its screen unless a scale is given.
//
//     render::writeWindowPNG(*window, "switcher.png");
namespace platform::ui {
class Window;
}

namespace platform::render {

struct RenderOptions {
    // Device pixels per point; the window's backing scale factor unless set.
    std::optional<double> scale;
    // What an opaque view covers (a background of one opaque colour, drawn at full opacity) is
    // left out of everything drawn before it: the window's background, the views below, their
    // shadows. The picture is the same, with less filled. Off, everything is drawn whole.
    bool leavesOutCoveredPixels = true;
};

class WindowRenderer {
public:
    explicit WindowRenderer(RenderOptions options = {}) : options_(options) {}

    // Nothing, with the reason in `error`, when the picture cannot be made (a scale that is not
    // finite, at most 0 or absurd; a size beyond what cairo can hold; drawing failed).
    std::optional<Bitmap> render(ui::Window& window, std::string* error = nullptr) const;
    // Draws the window with the top left of its frame at a device point, at a scale.
    void draw(cairo_t* cairo, ui::Window& window, Point deviceTopLeft, double scale) const;
    // The same, replacing what the picture had before: as if every pixel of it (within the clip)
    // were first set to `underneath`. Pixels that opaque views cover are not set first to a colour;
    // a transparent picture is cleared whole, which lets cairo copy what is drawn first into it.
    void drawReplacing(cairo_t* cairo,
                       ui::Window& window,
                       Point deviceTopLeft,
                       double scale,
                       const Color& underneath) const;
    // The whole device pixels that opaque views cover when the window is drawn so, which whatever
    // lies under them leaves out; none when nothing is left out.
    std::vector<Rect> coveredPixels(cairo_t* cairo, ui::Window& window, Point deviceTopLeft, double scale) const;
    // Scales the pictures the window's layers show as a drawing at that place and scale into a
    // context of whole pixels paints them, and keeps the scalings, which such a drawing then copies:
    // a picture set into a hidden window is ready when it shows.
    void preparePictures(ui::Window& window, Point deviceTopLeft, double scale) const;
    // The whole device pixels where a new picture in `layer` (the layer of one of the window's
    // views) may change the window drawn at that place and scale: a drawing clipped to them over
    // the picture drawn before gives the new picture. Empty when the layer is none of the
    // window's; nothing when that cannot be told (a sublayer, a picture that may spill out of its
    // layer's bounds).
    std::optional<Rect> pictureArea(ui::Window& window, const void* layer, Point deviceTopLeft, double scale) const;

private:
    RenderOptions options_;
};

std::optional<Bitmap> renderWindow(ui::Window& window,
                                   RenderOptions options = {},
                                   std::string* error = nullptr);
bool writeWindowPNG(ui::Window& window,
                    const std::string& path,
                    RenderOptions options = {},
                    std::string* error = nullptr);

}  // namespace platform::render
