#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Render/WindowRenderer.h"
#include "Platform/UI/Windows/Window.h"

// Checks that leaving out what opaque views cover changes no pixel: a window drawn so, and drawn
// with nothing left out, give the same bytes, both on a fresh picture and over an old picture that
// the drawing replaces (as the X11 presenter draws a frame: a background of its own, or transparent).
namespace platform::render::testing {

// A cairo image the size of a window's picture at a scale.
class Picture {
public:
    Picture(int width, int height) : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
    Picture(const ui::Window& window, double scale)
        : Picture(static_cast<int>(std::ceil(window.frame().width() * scale)),
                  static_cast<int>(std::ceil(window.frame().height() * scale))) {}
    ~Picture() { cairo_surface_destroy(surface_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Fills every pixel with a pattern no drawing gives: what a picture held before a frame.
    void scribble() {
        cairo_surface_flush(surface_);
        unsigned char* data = cairo_image_surface_get_data(surface_);
        for (int y = 0; y < height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride());
            for (int x = 0; x < width(); ++x) {
                const std::uint32_t alpha = (x * 7 + y * 13) % 3 == 0 ? 0xFF : 0x80;
                const std::uint32_t value = (static_cast<std::uint32_t>(x * 31 + y * 17) & 0x7F);
                row[x] = (alpha << 24) | (value << 16) | ((value / 2) << 8) | (alpha == 0xFF ? 0x40 : 0x20);
            }
        }
        cairo_surface_mark_dirty(surface_);
    }

    void draw(const std::function<void(cairo_t*)>& drawing) {
        cairo_t* cr = cairo_create(surface_);
        drawing(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface_);
    }

    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    int stride() const { return cairo_image_surface_get_stride(surface_); }
    std::uint32_t pixel(int x, int y) const {
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_) + y * stride())[x];
    }
    cairo_surface_t* surface() const { return surface_; }

private:
    cairo_surface_t* surface_;
};

// Success when the two pictures have the same bytes; otherwise how many pixels differ and the first.
inline ::testing::AssertionResult samePixels(const Picture& got, const Picture& want) {
    if (got.width() != want.width() || got.height() != want.height()) {
        return ::testing::AssertionFailure() << "sizes differ";
    }
    long differing = 0;
    std::string first;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            if (got.pixel(x, y) == want.pixel(x, y)) {
                continue;
            }
            if (differing++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "first at (%d, %d): %08X, not %08X", x, y, got.pixel(x, y),
                              want.pixel(x, y));
                first = text;
            }
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << differing << " pixels differ, " << first;
}

// The window drawn with what opaque views cover left out gives the picture drawn with nothing left
// out: on a fresh picture, and replacing an old one with a background colour and with transparency.
inline ::testing::AssertionResult drawsAsWhenNothingIsLeftOut(ui::Window& window, double scale) {
    RenderOptions whole;
    whole.scale = scale;
    whole.leavesOutCoveredPixels = false;
    RenderOptions leavingOut = whole;
    leavingOut.leavesOutCoveredPixels = true;

    Picture wanted(window, scale), got(window, scale);
    wanted.draw([&](cairo_t* cr) { WindowRenderer(whole).draw(cr, window, {0, 0}, scale); });
    got.draw([&](cairo_t* cr) { WindowRenderer(leavingOut).draw(cr, window, {0, 0}, scale); });
    if (auto same = samePixels(got, wanted); !same) {
        return same << " (drawn on a fresh picture)";
    }
    for (const Color& underneath : {Color::rgb(0.93, 0.93, 0.93), Color::clear()}) {
        // What the presenter did before it could replace: every pixel set, then the window drawn whole.
        Picture replaced(window, scale), replacing(window, scale);
        replaced.scribble();
        replaced.draw([&](cairo_t* cr) {
            cairo_set_source_rgba(cr, underneath.redComponent(), underneath.greenComponent(),
                                  underneath.blueComponent(), underneath.alphaComponent());
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            WindowRenderer(whole).draw(cr, window, {0, 0}, scale);
        });
        replacing.scribble();
        replacing.draw(
            [&](cairo_t* cr) { WindowRenderer(leavingOut).drawReplacing(cr, window, {0, 0}, scale, underneath); });
        if (auto same = samePixels(replacing, replaced); !same) {
            return same << " (replacing an old picture, underneath alpha " << underneath.alphaComponent() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// How many pixels cairo composites in all (a pixel counted once for each fill, paint, stroke, mask
// or text that reaches it, as cairo's observer counts them) when the window is drawn at a scale.
inline long compositedPixels(ui::Window& window, double scale, bool leavingOutCoveredPixels) {
    RenderOptions options;
    options.scale = scale;
    options.leavesOutCoveredPixels = leavingOutCoveredPixels;
    Picture picture(window, scale);
    cairo_surface_t* observer =
        cairo_surface_create_observer(picture.surface(), CAIRO_SURFACE_OBSERVER_RECORD_OPERATIONS);
    cairo_t* cr = cairo_create(observer);
    WindowRenderer(options).draw(cr, window, {0, 0}, scale);
    cairo_destroy(cr);
    std::string report;
    cairo_surface_observer_print(
        observer,
        [](void* closure, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &report);
    cairo_surface_destroy(observer);
    // Each kind of operation reports "extents: total N, ...".
    long total = 0;
    const std::string mark = "extents: total ";
    for (auto at = report.find(mark); at != std::string::npos; at = report.find(mark, at + 1)) {
        total += std::strtol(report.c_str() + at + mark.size(), nullptr, 10);
    }
    return total;
}

// How many pixels of the window's picture opaque views cover (each counted once), which drawing it
// leaves out under them.
inline long coveredPixelCount(ui::Window& window, double scale) {
    RenderOptions options;
    options.scale = scale;
    Picture picture(window, scale);
    std::vector<Rect> covers;
    picture.draw([&](cairo_t* cr) { covers = WindowRenderer(options).coveredPixels(cr, window, {0, 0}, scale); });
    std::vector<bool> covered(static_cast<std::size_t>(picture.width()) * picture.height());
    long count = 0;
    for (const Rect& rect : covers) {
        for (int y = static_cast<int>(rect.minY()); y < static_cast<int>(rect.maxY()); ++y) {
            for (int x = static_cast<int>(rect.minX()); x < static_cast<int>(rect.maxX()); ++x) {
                auto at = static_cast<std::size_t>(y) * picture.width() + x;
                count += covered[at] ? 0 : 1;
                covered[at] = true;
            }
        }
    }
    return count;
}

}  // namespace platform::render::testing
