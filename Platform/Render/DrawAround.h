#pragma once

#include <cairo.h>

#include <functional>

#include "Platform/Graphics/Geometry.h"

namespace platform::render {

// Draws what `draw` draws everywhere but in `middle`, a rectangle of whole device pixels, band by
// band around it: the band above it, the one below, then those to its left and right, each a clip
// of whole pixels. Every pixel of a band takes exactly what the whole draw gives it, and nothing
// is filled in the middle (for what will be covered there anyway). An empty middle, or one that
// no pixel of the clip lies outside of, is one draw as it is / none.
void drawAround(cairo_t* cairo, Rect middle, const std::function<void()>& draw);

}  // namespace platform::render
