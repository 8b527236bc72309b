#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"

// Conversions between pictures (straight ARGB) and cairo image surfaces (premultiplied ARGB32),
// and the limits of what can be drawn at all.
namespace platform::render {

// cairo's image surfaces hold at most 32767 pixels a side; the pixel count is bounded further so
// that a picture and its copy stay within a few hundred megabytes.
inline constexpr int maximumSurfaceSide = 32767;
inline constexpr long long maximumSurfacePixels = 1LL << 27;
// Device pixels per point: displays have 1 to 3; anything above this is a mistake.
inline constexpr double maximumScale = 16;

// True for a scale that can be drawn at: finite, above 0 and at most `maximumScale`.
bool isDrawableScale(double scale);

struct SurfaceSize {
    int width = 0;
    int height = 0;
};
// The pixels needed for `points` at `scale` (at least 1 × 1), or nothing, with the reason in
// `error`, when the size or the scale is not finite, negative or beyond the limits above.
std::optional<SurfaceSize> surfaceSizeFor(Size points, double scale, std::string* error = nullptr);

// A new surface of that many pixels, or null (with the reason) when cairo cannot make it. The caller
// destroys it.
cairo_surface_t* createSurface(SurfaceSize size, std::string* error = nullptr);

// A new surface of the picture's pixels, or null (with the reason) when it is empty or too large;
// the caller destroys it.
cairo_surface_t* surfaceFromBitmap(const Bitmap& image, std::string* error = nullptr);
Bitmap bitmapFromSurface(cairo_surface_t* surface);
// Ends drawing into a surface made by `createSurface`: the picture, or nothing (with the reason)
// when cairo failed along the way. Destroys both.
std::optional<Bitmap> finishDrawing(cairo_surface_t* surface, cairo_t* cr, std::string* error = nullptr);

// Whether `cr` maps its space to the target's pixels by a translation of whole pixels: there a
// picture made ahead of the drawing and painted at a whole pixel lands on the very pixels a fresh
// drawing would touch.
bool mapsToWholePixels(cairo_t* cr);

// Paints a picture scaled into a device rectangle. A flat picture too large for a surface is
// painted as its colour, which is all it shows; other pictures that cannot be made into a
// surface are left out and false is returned.
bool paintBitmap(cairo_t* cr, const Bitmap& image, Rect device, cairo_filter_t filter = CAIRO_FILTER_GOOD);
// Makes ahead the scaling paintBitmap keeps for a picture painted at `device` into a context of
// whole pixels, when it keeps one there.
void prepareScaled(const Bitmap& image, Rect device, cairo_filter_t filter = CAIRO_FILTER_GOOD);
// How many scalings paintBitmap and prepareScaled have made since the process started.
std::uint64_t scalingsMade();

}  // namespace platform::render
