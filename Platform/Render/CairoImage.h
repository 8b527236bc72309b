#pragma once

#include <cairo.h>

#include "Platform/Graphics/Image.h"

// Conversions between pictures (straight ARGB) and cairo image surfaces (premultiplied ARGB32).
namespace platform::render {

// A new surface of the picture's pixels; the caller destroys it.
cairo_surface_t* surfaceFromImage(const Image& image);
Image imageFromSurface(cairo_surface_t* surface);

}  // namespace platform::render
