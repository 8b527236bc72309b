#pragma once

#include <cairo.h>

#include <string>

#include "Platform/Render/TextPainter.h"

namespace velmar::testing {

// How far, in pixels, a line of text's ink may be from the width the renderer lays it out in.
inline constexpr double kTextWidthSlack = 5;

// The width in pixels the renderer lays a line of text out in, in a font: what a test reads off the
// screen's pixels to tell which text a window shows.
inline double laidOutWidth(const std::string& text, const platform::Font& font) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cairo = cairo_create(surface);
    platform::render::TextStyle style;
    style.font = font;
    const double width =
        platform::render::TextPainter(cairo, 1.0).measure(platform::AttributedString(text), style, 0).width;
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return width;
}

}  // namespace velmar::testing
