/*
 * Draws windows and displays into cairo surfaces sized from points times a scale, and hands them
 * back as bitmaps. Both public functions take a fresh window list, check size and scale before
 * creating a surface, draw window by window, and end in finishDrawing, which takes over the
 * surface and the context. The window list measures y downwards from the primary display's top,
 * while screen and application window frames measure it upwards, so renderDisplay converts those
 * frames before placing anything.
 */
#include "Platform/Render/DesktopRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/Render/CairoImage.h"
#include "Platform/Foundation/Graphemes.h"
#include "Platform/Render/TextPainter.h"
#include "Platform/Render/WindowRenderer.h"
#include "Platform/Screen/Screen.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowList.h"

namespace platform::render {

namespace {

// In points; it is multiplied by the scale where it is drawn, so at scale 2 the bar is 44 pixels
// high.
constexpr double titleBar = 22;

struct DesktopWindow {
    std::uint32_t number = 0;
    std::string title;
    std::string owner;
    Rect bounds;  // global display coordinates
    int layer = 0;
};

// Turns the window server's dictionaries into plain structs, keeping their order, on which
// renderDisplay's stacking depends. A list that cannot be had, or is not a list, counts as no
// windows.
std::vector<DesktopWindow> onScreenWindows() {
    std::vector<DesktopWindow> windows;
    auto list = windowserver::copyWindowInfo(windowserver::optionOnScreenOnly, 0);
    if (!list) {
        return windows;
    }
    const auto* entries = list->asList();
    if (!entries) {
        return windows;
    }
    for (const auto& entry : *entries) {
        const auto* info = entry.asDictionary();
        if (!info) {
            continue;
        }
        DesktopWindow window;
        // A missing key and a value that is not text both give an empty string.
        auto text = [&](std::string_view key) {
            auto found = info->find(std::string(key));
            return found != info->end() && found->second.asText() ? *found->second.asText() : std::string();
        };
        if (auto number = info->find(std::string(windowserver::keys::number)); number != info->end()) {
            window.number = number->second.numberAs<std::uint32_t>().value_or(0);
        }
        if (auto bounds = info->find(std::string(windowserver::keys::bounds)); bounds != info->end()) {
            window.bounds = windowserver::rectFromDictionary(bounds->second).value_or(Rect());
        }
        // An entry without a usable layer stays at 0 and so gets a title bar and an outline.
        if (auto layer = info->find(std::string(windowserver::keys::layer)); layer != info->end()) {
            window.layer = layer->second.numberAs<int>().value_or(0);
        }
        window.title = text(windowserver::keys::name);
        window.owner = text(windowserver::keys::ownerName);
        windows.push_back(window);
    }
    return windows;
}

// `origin` is already in device pixels, while the window's bounds are in points and are scaled
// here.
void drawDesktopWindow(cairo_t* cr, const DesktopWindow& window, Point origin, double scale) {
    auto picture = windowserver::createImage(std::nullopt, windowserver::optionIncludingWindow, window.number,
                                             windowserver::imageDefault);
    double width = window.bounds.width() * scale, height = window.bounds.height() * scale;
    if (picture) {
        paintBitmap(cr, *picture, Rect(origin.x, origin.y, width, height));
    }
    if (window.layer != 0) {
        return;  // desktop pictures, panels and bars have no title bar
    }
    // Painted after the picture, because the bar covers the top strip of the same bounds instead
    // of adding height above them.
    cairo_rectangle(cr, origin.x, origin.y, width, titleBar * scale);
    cairo_set_source_rgba(cr, 0.91, 0.91, 0.91, 1);
    cairo_fill(cr);
    TextPainter painter(cr, scale);
    TextStyle style;
    style.font = Font::systemFont(12);
    style.color = Color::grey(0.2);
    style.alignment = TextAlignment::center;
    // Only the beginning that fits the bar: a client may set a title of any length.
    const std::size_t fits = TextPainter::maxCharactersOnALine(style, width, scale);
    // Title and owner are cut separately, each to what a whole line holds, so a long title does
    // not push the owner out of the label before it reaches the painter.
    std::string title = text::oneLineBeginning(window.title, fits);
    std::string owner = text::oneLineBeginning(window.owner, fits);
    std::string label = title.empty() ? owner : title + " — " + owner;
    painter.draw(AttributedString(label), style, {origin.x, origin.y + 4 * scale}, width);
    // The half-pixel inset centres the one-pixel line on pixel centres, so it stays sharp when the
    // origin and size are whole. For a width of 100 at origin 0, the right edge runs at 99.5 and
    // fills pixels 99 to 100.
    cairo_rectangle(cr, origin.x + 0.5, origin.y + 0.5, width - 1, height - 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace

std::optional<Bitmap> renderDesktopWindow(std::uint32_t windowNumber, double scale, std::string* error) {
    for (const auto& window : onScreenWindows()) {
        if (window.number != windowNumber) {
            continue;
        }
        // When the size is refused, createSurface is not called, so `error` keeps the reason given
        // by surfaceSizeFor.
        auto size = surfaceSizeFor(window.bounds.size, scale, error);
        cairo_surface_t* surface = size ? createSurface(*size, error) : nullptr;
        if (!surface) {
            return std::nullopt;
        }
        cairo_t* cr = cairo_create(surface);
        drawDesktopWindow(cr, window, {0, 0}, scale);
        return finishDrawing(surface, cr, error);
    }
    return std::nullopt;
}

std::optional<Bitmap> renderDisplay(const std::string& displayIdentifier, double scale, std::string* error) {
    auto screens = screen::screens();
    if (screens.empty()) {
        return std::nullopt;
    }
    std::optional<screen::Screen> target;
    if (displayIdentifier.empty()) {
        target = screen::mainScreen();
    }
    for (const auto& candidate : screens) {
        // Once a target is set it is kept: the main display chosen above is not replaced, and the
        // first match wins.
        if (!target && candidate.displayIdentifier == displayIdentifier) {
            target = candidate;
        }
    }
    if (!target) {
        return std::nullopt;
    }
    // Global display coordinates have their origin at the top left of the primary display.
    double primaryHeight = screens.front().frame.maxY();
    // Flips the display's top edge into the window list's coordinates. With a primary display 1080
    // high, a 900 high one directly above it has maxY 1980, so its top is at -900.
    Point displayTopLeft{target->frame.minX(), primaryHeight - target->frame.maxY()};
    auto size = surfaceSizeFor(target->frame.size, scale, error);
    cairo_surface_t* surface = size ? createSurface(*size, error) : nullptr;
    if (!surface) {
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.27, 0.36, 0.47);
    cairo_paint(cr);

    auto windows = onScreenWindows();
    // Walked from the end, so that windows earlier in the list are painted later and cover the
    // others.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Point origin{(it->bounds.minX() - displayTopLeft.x) * scale,
                     (it->bounds.minY() - displayTopLeft.y) * scale};
        drawDesktopWindow(cr, *it, origin, scale);
    }
    auto own = ui::Application::shared()->orderedWindows();
    WindowRenderer renderer;
    for (auto it = own.rbegin(); it != own.rend(); ++it) {
        // This frame measures y upwards, so its top edge is flipped as the display's was. With
        // both on a primary display 1080 high, a maxY of 980 at scale 2 puts the window 200 pixels
        // down.
        Rect frame = (*it)->frame();
        Point origin{(frame.minX() - displayTopLeft.x) * scale,
                     (primaryHeight - frame.maxY() - displayTopLeft.y) * scale};
        renderer.draw(cr, **it, origin, scale);
    }
    return finishDrawing(surface, cr, error);
}

}  // namespace platform::render
