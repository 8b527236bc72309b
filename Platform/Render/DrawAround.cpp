/*
 * Splits the clip's extents into up to four bands that don't overlap and runs the callback once
 * per band, clipped to it, so the callback must be repeatable.
 */
#include "Platform/Render/DrawAround.h"

#include <algorithm>
#include <cmath>

namespace platform::render {

void drawAround(cairo_t* cairo, Rect middle, const std::function<void()>& draw) {
    if (middle.isEmpty()) {
        draw();
        return;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cairo, &x1, &y1, &x2, &y2);
    // Rounded outwards, so pixels the clip only partly covers still belong to a band.
    x1 = std::floor(x1);
    y1 = std::floor(y1);
    x2 = std::ceil(x2);
    y2 = std::ceil(y2);
    // The middle's rows and columns within what the clip reaches.
    const double top = std::clamp(middle.minY(), y1, y2);
    const double bottom = std::clamp(middle.maxY(), y1, y2);
    const double left = std::clamp(middle.minX(), x1, x2);
    const double right = std::clamp(middle.maxX(), x1, x2);
    const Rect bands[] = {
        Rect(x1, y1, x2 - x1, top - y1),
        Rect(x1, bottom, x2 - x1, y2 - bottom),
        Rect(x1, top, left - x1, bottom - top),
        Rect(right, top, x2 - right, bottom - top),
    };
    for (const Rect& band : bands) {
        // Bands of no size are skipped; a middle covering the whole clip leaves none, and `draw`
        // is not called.
        if (!(band.width() > 0 && band.height() > 0)) {
            continue;
        }
        cairo_save(cairo);
        // cairo_save does not set the current path aside, so leftovers would otherwise join the
        // clip.
        cairo_new_path(cairo);
        cairo_rectangle(cairo, band.minX(), band.minY(), band.width(), band.height());
        cairo_clip(cairo);
        draw();
        cairo_restore(cairo);
    }
}

}  // namespace platform::render
