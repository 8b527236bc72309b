#include "Platform/Render/WindowRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Platform/Render/CairoImage.h"
#include "Platform/Render/DrawAround.h"
#include "Platform/Render/PNG.h"
#include "Platform/Render/TextPainter.h"
#include "Platform/UI/CollectionViews/CollectionView.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Controls/PopUpButton.h"
#include "Platform/UI/Controls/Slider.h"
#include "Platform/UI/Images/Image.h"
#include "Platform/UI/Images/ImageView.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Text/TextView.h"
#include "Platform/UI/Views/Box.h"
#include "Platform/UI/Views/ClipView.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Views/TabView.h"
#include "Platform/UI/Views/TabViewItem.h"
#include "Platform/UI/Views/View.h"
#include "Platform/UI/Views/VisualEffectView.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::render {

namespace {

using ui::View;

// Maps a view's own coordinates to device pixels: x' = tx + s·x, y' = ty ± s·y (down when flipped).
struct Mapping {
    double tx = 0;
    double ty = 0;
    double s = 1;
    bool yDown = false;

    Point point(Point p) const { return {tx + s * p.x, yDown ? ty + s * p.y : ty - s * p.y}; }
    Rect rect(Rect r) const {
        Point a = point({r.minX(), r.minY()});
        Point b = point({r.maxX(), r.maxY()});
        return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    }
    // The mapping of a child view of the view this maps.
    Mapping child(const View& view) const {
        Rect frame = view.frame();
        Point bounds = view.bounds().origin;
        double left = tx + s * frame.minX();
        double top = yDown ? ty + s * frame.minY() : ty - s * frame.maxY();
        Mapping result;
        result.s = s;
        result.yDown = view.isFlipped();
        result.tx = left - s * bounds.x;
        result.ty = result.yDown ? top - s * bounds.y : top + s * frame.height() + s * bounds.y;
        return result;
    }
};

void setColor(cairo_t* cr, const Color& color, double alpha = 1.0) {
    cairo_set_source_rgba(cr, color.redComponent(), color.greenComponent(), color.blueComponent(),
                          color.alphaComponent() * alpha);
}

void roundedRect(cairo_t* cr, Rect r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The middle of a plain shadow of a rectangle `device` (device pixels) with rounded corners of
// `cornerRadius` grown by `blur` in `steps`: the whole pixels every step covers entirely. Empty
// when there are none.
Rect shadowMiddle(Rect device, double cornerRadius, double blur, int steps) {
    const double grow = blur / steps;  // the smallest step
    const double radius =
        std::clamp(cornerRadius + grow, 0.0, std::min(device.width(), device.height()) / 2 + grow);
    const double left = std::ceil(device.minX() - grow + radius);
    const double top = std::ceil(device.minY() - grow + radius);
    const double right = std::floor(device.maxX() + grow - radius);
    const double bottom = std::floor(device.maxY() + grow - radius);
    if (right > left && bottom > top && std::isfinite(right - left) && std::isfinite(bottom - top)) {
        return Rect(left, top, right - left, bottom - top);
    }
    return Rect();
}

void tracePath(cairo_t* cr, const std::vector<ui::PathElement>& elements, const Mapping& mapping) {
    cairo_new_path(cr);
    for (const auto& element : elements) {
        switch (element.type) {
            case ui::PathElement::Type::moveTo: {
                Point p = mapping.point(element.points.at(0));
                cairo_move_to(cr, p.x, p.y);
                break;
            }
            case ui::PathElement::Type::lineTo: {
                Point p = mapping.point(element.points.at(0));
                cairo_line_to(cr, p.x, p.y);
                break;
            }
            case ui::PathElement::Type::curveTo: {
                Point a = mapping.point(element.points.at(0));
                Point b = mapping.point(element.points.at(1));
                Point c = mapping.point(element.points.at(2));
                cairo_curve_to(cr, a.x, a.y, b.x, b.y, c.x, c.y);
                break;
            }
            case ui::PathElement::Type::closePath:
                cairo_close_path(cr);
                break;
        }
    }
}

// The steps of a plain (rounded-rectangle) shadow, drawn once as the coverage they add up to and
// kept: a panel's shadow is the same at every showing, and its six antialiased fills cost more
// than the rest of the panel. Painted through the kept coverage, a pixel gets the shadow's colour
// by 1 - (1 - a·c1)…(1 - a·c6), as the fills one over another give it.
class ShadowMasks {
public:
    static constexpr int steps = 6;

    static ShadowMasks& shared() {
        static ShadowMasks* masks = new ShadowMasks;  // outlives every drawing thread
        return *masks;
    }

    // The coverage of the steps of the shadow of a rectangle `device` (device pixels) with rounded
    // corners of `radius`, grown by `blur` in its steps, each of `stepAlpha`, around the shadow's
    // middle (see shadowMiddle; nothing in it): an A8 surface (a new reference) whose pixel (0, 0)
    // goes at `origin` in the context's space. None when the context does not map to whole device
    // pixels or the shadow is too large to keep: the caller draws the steps.
    cairo_surface_t* coverage(cairo_t* cr,
                              Rect device,
                              double radius,
                              double blur,
                              double stepAlpha,
                              Point& origin) {
        if (!mapsToWholePixels(cr) || !std::isfinite(device.minX()) || !std::isfinite(device.minY()) ||
            !std::isfinite(blur)) {
            return nullptr;
        }
        const double left = std::floor(device.minX());
        const double top = std::floor(device.minY());
        const double pad = std::ceil(blur) + 1;
        origin = Point(left - pad, top - pad);
        return coverage(Key{device.width(), device.height(), device.minX() - left, device.minY() - top,
                            radius, blur, stepAlpha, {}},
                        pad);
    }

    // The same for a shadow along a path (its elements as `mapping` maps them to device pixels),
    // each step the path stroked twice its growth wide and filled; the coverage holds all of it.
    cairo_surface_t* pathCoverage(cairo_t* cr,
                                  const std::vector<ui::PathElement>& elements,
                                  const Mapping& mapping,
                                  double blur,
                                  double stepAlpha,
                                  Point& origin) {
        if (!mapsToWholePixels(cr) || !std::isfinite(blur) || elements.empty()) {
            return nullptr;
        }
        // The elements in device pixels, and the whole pixel their extent starts in: a curve lies
        // within its points' extent.
        std::vector<ui::PathElement> device;
        constexpr double far = std::numeric_limits<double>::infinity();
        double minX = far, minY = far, maxX = -far, maxY = -far;
        for (const auto& element : elements) {
            const std::size_t expected = element.type == ui::PathElement::Type::curveTo    ? 3
                                         : element.type == ui::PathElement::Type::closePath ? 0
                                                                                             : 1;
            if (element.points.size() != expected) {
                return nullptr;  // drawn step by step, as it stands
            }
            ui::PathElement mapped{element.type, {}};
            for (const Point& point : element.points) {
                const Point at = mapping.point(point);
                if (!std::isfinite(at.x) || !std::isfinite(at.y)) {
                    return nullptr;
                }
                mapped.points.push_back(at);
                minX = std::min(minX, at.x);
                minY = std::min(minY, at.y);
                maxX = std::max(maxX, at.x);
                maxY = std::max(maxY, at.y);
            }
            device.push_back(std::move(mapped));
        }
        if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY)) {
            return nullptr;  // no point at all
        }
        const double left = std::floor(minX);
        const double top = std::floor(minY);
        const double pad = std::ceil(blur) + 1;
        origin = Point(left - pad, top - pad);
        for (auto& element : device) {
            for (Point& point : element.points) {
                point = Point(point.x - left, point.y - top);
            }
        }
        const Key key{maxX - left, maxY - top, 0, 0, 0, blur, stepAlpha, std::move(device)};
        return coverage(key, pad);
    }

private:
    struct Key {
        double width, height, offsetX, offsetY, radius, blur, stepAlpha;
        // A shadow along a path: its elements in device pixels from the whole pixel its extent
        // starts in; empty for a rounded rectangle's.
        std::vector<ui::PathElement> path;
        bool operator==(const Key& other) const {
            return width == other.width && height == other.height && offsetX == other.offsetX &&
                   offsetY == other.offsetY && radius == other.radius && blur == other.blur &&
                   stepAlpha == other.stepAlpha && path == other.path;
        }
    };
    struct Kept {
        Key key;
        cairo_surface_t* surface = nullptr;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;
    };
    // A full-screen panel's coverage is a megabyte (one byte a pixel); a larger one is drawn by
    // its steps each time rather than held.
    static constexpr double kLargestKept = double{std::size_t{2} << 20};
    static constexpr std::size_t kMostKept = std::size_t{4} << 20;

    // The kept coverage for `key` (a new reference), made when missing; its pixel (0, 0) lies `pad`
    // pixels left of and above the whole pixel the shadow's rectangle starts in.
    cairo_surface_t* coverage(const Key& key, double pad) {
        const double width = std::ceil(key.offsetX + key.width + 2 * key.blur) + 2 * pad;
        const double height = std::ceil(key.offsetY + key.height + 2 * key.blur) + 2 * pad;
        if (!(width > 0 && height > 0 && width * height <= kLargestKept)) {
            return nullptr;
        }
        std::lock_guard lock(mutex_);
        for (auto& kept : kept_) {
            if (kept.key == key) {
                kept.lastUse = ++uses_;
                return cairo_surface_reference(kept.surface);
            }
        }
        cairo_surface_t* surface =
            cairo_image_surface_create(CAIRO_FORMAT_A8, static_cast<int>(width), static_cast<int>(height));
        cairo_t* cr = cairo_create(surface);
        const Rect device(pad + key.offsetX, pad + key.offsetY, key.width, key.height);
        if (!key.path.empty()) {
            drawPathSteps(cr, key, pad);
        } else {
            // Only around the middle, which is never painted from the coverage (it is one plain
            // fill): made at a panel's first showing, the coverage costs no more than drawing the
            // steps there.
            drawAround(cr, shadowMiddle(device, key.radius, key.blur, steps), [&] {
                for (int i = steps; i >= 1; --i) {
                    const double grow = key.blur * i / steps;
                    roundedRect(cr,
                                Rect(device.minX() - grow, device.minY() - grow, device.width() + 2 * grow,
                                     device.height() + 2 * grow),
                                key.radius + grow);
                    cairo_set_source_rgba(cr, 0, 0, 0, key.stepAlpha);
                    cairo_fill(cr);
                }
            });
        }
        const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        if (!drawn || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return nullptr;
        }
        cairo_surface_flush(surface);
        const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(surface)) *
                                  static_cast<std::size_t>(height);
        // The least recently used go first.
        std::size_t total = bytes;
        for (const auto& kept : kept_) {
            total += kept.bytes;
        }
        std::sort(kept_.begin(), kept_.end(),
                  [](const Kept& a, const Kept& b) { return a.lastUse > b.lastUse; });
        while (total > kMostKept && !kept_.empty()) {
            total -= kept_.back().bytes;
            cairo_surface_destroy(kept_.back().surface);
            kept_.pop_back();
        }
        kept_.push_back(Kept{key, cairo_surface_reference(surface), bytes, ++uses_});
        return surface;
    }

    // The steps along the path of `key`, its points `pad` pixels in from the coverage's corner.
    static void drawPathSteps(cairo_t* cr, const Key& key, double pad) {
        const Mapping inCoverage{pad, pad, 1, true};
        for (int i = steps; i >= 1; --i) {
            tracePath(cr, key.path, inCoverage);
            cairo_set_line_width(cr, key.blur * i / steps * 2);
            cairo_set_source_rgba(cr, 0, 0, 0, key.stepAlpha);
            cairo_stroke_preserve(cr);
            cairo_fill(cr);
        }
    }

    std::mutex mutex_;
    std::vector<Kept> kept_;
    std::uint64_t uses_ = 0;
};

void drawBitmap(cairo_t* cr, const Bitmap& image, Rect device) {
    paintBitmap(cr, image, device, CAIRO_FILTER_GOOD);
}

// A window's background unless it sets one (ui::Window's own default), and what a window of a dark
// appearance shows in its place: the same dark grey the X11 desktop shows behind a window's
// transparent pixels, so that light text on it stays readable.
const Color standardWindowBackground = Color::grey(0.93);
const Color darkWindowBackground = Color::grey(0.17);

// The whole pixels inside a rectangle with rounded corners: a fill of it covers each of them
// entirely, so an opaque fill leaves nothing of what was there before.
Rect wholePixelsInside(Rect device, double radius) {
    radius = std::clamp(radius, 0.0, std::min(device.width(), device.height()) / 2);
    const double left = std::ceil(device.minX() + radius);
    const double top = std::ceil(device.minY() + radius);
    const double right = std::floor(device.maxX() - radius);
    const double bottom = std::floor(device.maxY() - radius);
    if (!(right > left && bottom > top) || !std::isfinite(right - left) || !std::isfinite(bottom - top)) {
        return Rect();
    }
    return Rect(left, top, right - left, bottom - top);
}

Rect overlap(Rect a, Rect b) {
    const double left = std::max(a.minX(), b.minX());
    const double top = std::max(a.minY(), b.minY());
    const double right = std::min(a.maxX(), b.maxX());
    const double bottom = std::min(a.maxY(), b.maxY());
    if (!(right > left && bottom > top)) {
        return Rect();
    }
    return Rect(left, top, right - left, bottom - top);
}

// Where a layer's contents are drawn, in its coordinates (its bounds being `rect`).
Rect contentsPlace(const ui::Layer& layer, Rect rect) {
    const Bitmap& image = *layer.contents();
    const double contentsScale = layer.contentsScale() > 0 ? layer.contentsScale() : 1;
    const Size size{image.pixelsWide() / contentsScale, image.pixelsHigh() / contentsScale};
    return ui::contentsRect(layer.contentsGravity(), rect, size);
}

// The whole device pixels a layer's contents set entirely: those of an image with no transparent
// pixel, away from its edges by more than the scaling filter reaches (near them it mixes in the
// nothing around the image), and within the layer's rounded corners when it clips to them.
Rect opaqueContentsCover(const ui::Layer& layer, Rect rect, const Mapping& mapping, double scale) {
    if (!layer.contents() || !layer.contents()->isOpaque() || layer.contents()->pixelsWide() <= 0 ||
        layer.contents()->pixelsHigh() <= 0) {
        return Rect();
    }
    const Bitmap& image = *layer.contents();
    const Rect placed = mapping.rect(contentsPlace(layer, rect));
    const double reach =
        2 + std::ceil(std::max(placed.width() / image.pixelsWide(), placed.height() / image.pixelsHigh()));
    if (!std::isfinite(reach) || placed.width() <= 2 * reach || placed.height() <= 2 * reach) {
        return Rect();
    }
    Rect cover = wholePixelsInside(
        Rect(placed.minX() + reach, placed.minY() + reach, placed.width() - 2 * reach, placed.height() - 2 * reach),
        0);
    if (layer.masksToBounds()) {
        cover = overlap(cover, wholePixelsInside(mapping.rect(rect), layer.cornerRadius() * scale));
    }
    return cover;
}

// The pixels a rectangle touches, whole.
Rect outerPixels(Rect r) {
    const double left = std::floor(r.minX()), top = std::floor(r.minY());
    return Rect(left, top, std::ceil(r.maxX()) - left, std::ceil(r.maxY()) - top);
}

// What opaque views cover when a window is drawn: the whole device pixels each of them fills with
// one opaque colour (a layer's background, a scroll or collection view's own), in the order they are
// drawn, and for each view which of them come after what it draws itself and after its subviews.
// Only what certainly ends up under such a fill counts: a view drawn at less than full opacity
// (itself or an ancestor, as a group composited later) covers nothing, rounded corners leave the
// pixels near them, and what a clip cuts off is not covered. A layer's opaque image counts as well,
// away from its edges. The covered pixels are each filled by
// the last cover over them, so whatever is drawn before that fill may leave them out.
class Covers {
public:
    struct Marks {
        std::size_t afterOwn = 0;       // the first cover drawn after the view's own drawing
        std::size_t afterSubviews = 0;  // the first one drawn after its subviews too
    };

    // `drawable`: the whole pixels the drawing reaches (the window's, within the clip).
    Covers(View& content, const Mapping& mapping, Rect drawable, double scale)
        : scale_(scale), drawable_(drawable) {
        visit(content, mapping, drawable);
    }

    const std::vector<Rect>& rects() const { return rects_; }
    const Rect& drawable() const { return drawable_; }
    const Marks* marksOf(const View& view) const {
        auto found = marks_.find(&view);
        return found == marks_.end() ? nullptr : &found->second;
    }

private:
    // Follows Painter::drawView: the same views are left out, the same clips cut.
    void visit(View& view, const Mapping& mapping, Rect clip) {
        if (view.isHidden()) {
            return;
        }
        auto layer = view.layer();
        if (layer && layer->isHidden()) {
            return;
        }
        const double alpha = view.alphaValue() * (layer ? layer->opacity() : 1.0);
        if (alpha <= 0) {
            return;
        }
        // Nodes of the map stay where they are as it grows: the reference holds over the subviews.
        Marks& marks = marks_[&view];
        if (alpha < 1) {
            // Drawn as a group and laid over what is below at its alpha: what is inside covers
            // nothing below it.
            marks.afterOwn = marks.afterSubviews = rects_.size();
            return;
        }
        const Rect bounds = view.bounds();
        const Rect device = mapping.rect(bounds);
        if (layer && layer->backgroundColor() && layer->backgroundColor()->alphaComponent() >= 1) {
            add(overlap(wholePixelsInside(device, layer->cornerRadius() * scale_), clip));
        }
        if (layer) {
            add(overlap(opaqueContentsCover(*layer, bounds, mapping, scale_), clip));
        }
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(&view)) {
            if (scroll->drawsBackground() && scroll->backgroundColor().alphaComponent() >= 1) {
                add(overlap(wholePixelsInside(device, 0), clip));
            }
        } else if (auto* collection = dynamic_cast<ui::CollectionView*>(&view)) {
            if (collection->backgroundColor().alphaComponent() >= 1) {
                add(overlap(wholePixelsInside(device, 0), clip));
            }
        }
        const std::size_t afterOwn = rects_.size();
        const bool clips = dynamic_cast<ui::ClipView*>(&view) != nullptr || (layer && layer->masksToBounds());
        if (clips) {
            clip = overlap(clip, wholePixelsInside(device, layer && layer->masksToBounds()
                                                               ? layer->cornerRadius() * scale_
                                                               : 0));
        }
        for (const auto& child : view.subviews()) {
            visit(*child, mapping.child(*child), clip);
        }
        marks.afterOwn = afterOwn;
        marks.afterSubviews = rects_.size();
    }

    void add(Rect covered) {
        if (!covered.isEmpty()) {
            rects_.push_back(covered);
        }
    }

    double scale_;
    Rect drawable_;
    std::vector<Rect> rects_;
    std::unordered_map<const View*, Marks> marks_;
};

cairo_rectangle_int_t pixelRect(Rect r) {
    return {static_cast<int>(r.minX()), static_cast<int>(r.minY()), static_cast<int>(r.width()),
            static_cast<int>(r.height())};
}

// The pixels the clip reaches outside a region of whole pixels, as rectangles of whole pixels.
cairo_region_t* outsideOf(cairo_t* cr, const cairo_region_t* region) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const cairo_rectangle_int_t reached = pixelRect(outerPixels(Rect(x1, y1, x2 - x1, y2 - y1)));
    cairo_region_t* outside = cairo_region_create_rectangle(&reached);
    cairo_region_subtract(outside, region);
    return outside;
}

// The clip as one rectangle, or nothing when it is not one (or nothing is drawable).
std::optional<Rect> clipRectangle(cairo_t* cr) {
    cairo_rectangle_list_t* clip = cairo_copy_clip_rectangle_list(cr);
    std::optional<Rect> rect;
    if (clip->status == CAIRO_STATUS_SUCCESS && clip->num_rectangles == 1) {
        const cairo_rectangle_t& r = clip->rectangles[0];
        rect = Rect(r.x, r.y, r.width, r.height);
    }
    cairo_rectangle_list_destroy(clip);
    return rect;
}

bool holds(const Rect& outer, const Rect& inner) {
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX() &&
           outer.maxY() >= inner.maxY();
}

// Draws what `draw` draws, leaving out the pixels of the covers from the `first` on that meet
// `area`, which they cover anyway once drawn. It is drawn once for each rectangle of whole pixels
// outside them, clipped to it: cairo draws every pixel within one such rectangle as it draws it with
// no clip, which a clip of many rectangles does not promise for the edges of shapes between
// pixels. The area only chooses which covers are worth it: whatever lies under any may be left out.
void drawLeavingOut(cairo_t* cr, const Covers* covers, std::size_t first, Rect area, const std::function<void()>& draw) {
    cairo_region_t* covered = nullptr;
    if (covers != nullptr) {
        const auto& rects = covers->rects();
        for (std::size_t i = first; i < rects.size(); ++i) {
            if (!rects[i].intersects(area)) {
                continue;
            }
            if (covered == nullptr) {
                covered = cairo_region_create();
            }
            const cairo_rectangle_int_t r = pixelRect(rects[i]);
            cairo_region_union_rectangle(covered, &r);
        }
    }
    if (covered == nullptr) {
        draw();
        return;
    }
    cairo_region_t* outside = outsideOf(cr, covered);
    for (int i = 0, count = cairo_region_num_rectangles(outside); i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(outside, i, &r);
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        draw();
        cairo_restore(cr);
    }
    cairo_region_destroy(outside);
    cairo_region_destroy(covered);
}

// Sets every pixel the clip reaches outside the covers to an opaque colour (all of them when there
// are no covers), as one fill.
void fillOutsideCovers(cairo_t* cr, const Color& color, const Covers* covers) {
    cairo_save(cr);
    setColor(cr, color);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (covers != nullptr && !covers->rects().empty()) {
        cairo_region_t* covered = cairo_region_create();
        for (const Rect& rect : covers->rects()) {
            const cairo_rectangle_int_t r = pixelRect(rect);
            cairo_region_union_rectangle(covered, &r);
        }
        cairo_region_t* outside = outsideOf(cr, covered);
        cairo_new_path(cr);
        for (int i = 0, count = cairo_region_num_rectangles(outside); i < count; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(outside, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_fill(cr);
        cairo_region_destroy(outside);
        cairo_region_destroy(covered);
    } else {
        cairo_paint(cr);
    }
    cairo_restore(cr);
}

// The opaque colour a picture of `format` holds where `over` was filled across `under`, to the bit:
// drawn so into one pixel of that format. Nothing for a format that keeps no three 8-bit channels.
std::optional<Color> filledOver(cairo_format_t format, const Color& under, const Color& over) {
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        return std::nullopt;
    }
    cairo_surface_t* pixel = cairo_image_surface_create(format, 1, 1);
    cairo_t* cr = cairo_create(pixel);
    setColor(cr, under);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    setColor(cr, over);
    cairo_rectangle(cr, 0, 0, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(pixel);
    std::optional<Color> result;
    if (cairo_surface_status(pixel) == CAIRO_STATUS_SUCCESS) {
        std::uint32_t value = 0;
        std::memcpy(&value, cairo_image_surface_get_data(pixel), sizeof value);
        if (format == CAIRO_FORMAT_RGB24 || (value >> 24) == 0xFF) {
            result = Color::rgb(((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0,
                                (value & 0xFF) / 255.0);
        }
    }
    cairo_surface_destroy(pixel);
    return result;
}

// An opaque colour that every pixel of `area` (whole device pixels, all the clip reaches) outside
// the covers takes before anything is drawn, not set yet: the first view that draws sets it, unless
// it is a flat translucent fill of all of it, which is folded into it: the two are one opaque colour,
// set in one fill rather than two over the whole window.
struct Underneath {
    Color color;
    Rect area;  // in the user space of `matrix`
    cairo_format_t format;
    cairo_matrix_t matrix;
};

// Sets the colour owed underneath (see Underneath) within the area it was owed for, whatever the
// clip and the matrix are now.
void setOwed(cairo_t* cr, const Underneath& owed, const Covers* covers) {
    cairo_save(cr);
    cairo_set_matrix(cr, &owed.matrix);
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, owed.area.minX(), owed.area.minY(), owed.area.width(), owed.area.height());
    cairo_clip(cr);
    fillOutsideCovers(cr, owed.color, covers);
    cairo_restore(cr);
}

class Painter {
public:
    // `covers`, when given, are what opaque views of the drawn tree cover: what lies under them is
    // left out. `clear`: nothing is in the picture yet but transparent pixels, set in one go.
    // `underneath`, when given, is set by the first view that draws (see Underneath); finish()
    // sets it when none did.
    Painter(cairo_t* cr,
            double scale,
            bool darkAppearance,
            const Covers* covers = nullptr,
            bool clear = false,
            std::optional<Underneath> underneath = std::nullopt)
        : cr_(cr),
          scale_(scale),
          text_(cr, scale),
          dark_(darkAppearance),
          covers_(covers),
          clear_(clear),
          underneath_(underneath) {}

    void finish() { setUnderneath(); }

    void drawView(View& view, const Mapping& mapping) {
        if (view.isHidden()) {
            return;
        }
        auto layer = view.layer();
        if (layer && layer->isHidden()) {
            return;
        }
        double alpha = view.alphaValue() * (layer ? layer->opacity() : 1.0);
        if (alpha <= 0) {
            return;
        }
        // A view of an appearance of its own draws itself and its subviews in it.
        const bool outerDark = dark_;
        if (view.appearance()) {
            dark_ = view.appearance()->isDark();
        }
        const Covers::Marks* marks = covers_ ? covers_->marksOf(view) : nullptr;
        Rect bounds = view.bounds();
        const Rect device = mapping.rect(bounds);
        bool group = alpha < 1;
        if (group) {
            setUnderneath();  // owed to what lies under the group, not drawn into it
        }
        cairo_save(cr_);
        if (group) {
            cairo_push_group(cr_);
            clear_ = false;
        }
        // A view far outside what is drawn (a row scrolled out of sight, a window larger than its
        // picture) draws nothing of its own; its subviews are looked at each for themselves.
        const bool ownShows = mayShow(view, mapping);
        if (ownShows) {
            const std::vector<ui::DrawingCommand> drawing = view.recordDrawing();
            std::function<void()> ownContent = ownContentOf(view, mapping);
            const bool draws = ownContent || !drawing.empty() || (layer && layerDraws(*layer));
            if (underneath_ && draws) {
                if (drawing.empty() && !(layer && layerDraws(*layer)) && foldIntoUnderneath(view, device)) {
                    ownContent = nullptr;
                } else {
                    setUnderneath();
                }
            }
            // In a group, what covers it later is left out as the group is laid down. A picture
            // scaled into place is drawn whole: pixman steps through its pixels from where the
            // drawing starts, so a part drawn alone may differ in the last bit.
            const bool leavesOut = !group && marks && !drawsPictures(view, drawing) && !(clear_ && draws);
            drawLeavingOut(cr_, leavesOut ? covers_ : nullptr, marks ? marks->afterOwn : 0, device, [&] {
                if (layer) {
                    drawLayerBody(*layer, bounds, mapping, true);
                }
                if (ownContent) {
                    ownContent();
                }
                replay(drawing, mapping);
                if (layer) {
                    drawSublayers(*layer, bounds, mapping);
                }
            });
            clear_ = clear_ && !draws;
        }
        bool clips = dynamic_cast<ui::ClipView*>(&view) != nullptr || (layer && layer->masksToBounds());
        if (clips) {
            cairo_save(cr_);
            roundedRect(cr_, device, layer && layer->masksToBounds() ? layer->cornerRadius() * scale_ : 0);
            cairo_clip(cr_);
        }
        // Subviews of a clipping view show only within it: none when it is out of sight.
        if (!clips || !clipIsEmpty()) {
            for (const auto& child : view.subviews()) {
                drawView(*child, mapping.child(*child));
            }
        }
        if (clips) {
            cairo_restore(cr_);
        }
        if (underneath_ && ((layer && ownShows && layer->borderWidth() > 0 && layer->borderColor()) ||
                            dynamic_cast<ui::TabView*>(&view) || dynamic_cast<ui::Button*>(&view) ||
                            dynamic_cast<ui::Slider*>(&view))) {
            setUnderneath();  // a border or a focus ring comes next
        }
        drawLeavingOut(cr_, group || !marks ? nullptr : covers_, marks ? marks->afterSubviews : 0, device, [&] {
            if (layer && ownShows) {
                drawBorder(*layer, device);
            }
            drawFocusRing(view, mapping);
        });
        if (layer && ownShows && layer->borderWidth() > 0 && layer->borderColor()) {
            clear_ = false;
        }
        if (group) {
            cairo_pop_group_to_source(cr_);
            drawLeavingOut(cr_, marks ? covers_ : nullptr, marks ? marks->afterSubviews : 0, device,
                           [&] { cairo_paint_with_alpha(cr_, alpha); });
        }
        cairo_restore(cr_);
        dark_ = outerDark;
    }

private:
    // Sets the colour still owed to the pixels under everything (see Underneath), as it was asked
    // for: within the area it was asked for, whatever the clip is now.
    void setUnderneath() {
        if (!underneath_) {
            return;
        }
        setOwed(cr_, *std::exchange(underneath_, std::nullopt), covers_);
    }

    // A backdrop that fills all of what is owed underneath with one flat colour, the first thing
    // drawn, takes no fill of its own: what it leaves there is folded into the colour owed.
    bool foldIntoUnderneath(View& view, Rect device) {
        auto* effect = dynamic_cast<ui::VisualEffectView*>(&view);
        if (effect == nullptr || view.alphaValue() * (view.layer() ? view.layer()->opacity() : 1.0) < 1) {
            return false;
        }
        const Rect& area = underneath_->area;
        // Filled where the clip lets it: it must let it reach all of the area, as one rectangle.
        const auto clip = clipRectangle(cr_);
        if (!holds(device, area) || !clip || !holds(*clip, area)) {
            return false;
        }
        auto folded = filledOver(underneath_->format, underneath_->color, effectColor(*effect));
        if (!folded) {
            return false;
        }
        underneath_->color = *folded;
        return true;
    }

    // Whether a layer draws anything of its own but its border.
    static bool layerDraws(const ui::Layer& layer) {
        return (layer.backgroundColor() && layer.backgroundColor()->alphaComponent() > 0) || layer.contents() ||
               (layer.shadowOpacity() > 0 && layer.shadowColor()) || !layer.sublayers().empty();
    }

    // Whether a view draws a picture of its own: its layer's contents or a sublayer's, an image
    // view's or a button's image, or one it draws itself.
    static bool drawsPictures(View& view, const std::vector<ui::DrawingCommand>& drawing) {
        if (auto layer = view.layer(); layer && (layer->contents() || !layer->sublayers().empty())) {
            return true;
        }
        if (dynamic_cast<ui::ImageView*>(&view) != nullptr) {
            return true;
        }
        if (auto* button = dynamic_cast<ui::Button*>(&view); button && button->image()) {
            return true;
        }
        return std::any_of(drawing.begin(), drawing.end(), [](const ui::DrawingCommand& command) {
            return command.kind == ui::DrawingCommand::Kind::image;
        });
    }

    bool clipIsEmpty() const {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
        return x2 <= x1 || y2 <= y1;
    }

    // Whether what a view draws itself may reach the area being drawn. What a view draws stays
    // near its bounds: a shadow spreads by its radius and offset, a text taller than its field runs
    // over; sublayers may lie anywhere, so a layer with sublayers always draws. The margin is
    // generous (the view's own size again, and more for a shadow): only what lies well away is left.
    bool mayShow(const View& view, const Mapping& mapping) const {
        auto layer = view.layer();
        if (layer && !layer->sublayers().empty()) {
            return true;
        }
        const Rect device = mapping.rect(view.bounds());
        double margin = std::max(device.width(), device.height()) + 16 * scale_;
        if (layer && layer->shadowOpacity() > 0 && layer->shadowColor()) {
            margin += (2 * layer->shadowRadius() + std::abs(layer->shadowOffset().width) +
                       std::abs(layer->shadowOffset().height)) *
                      scale_;
        }
        if (!std::isfinite(margin) || !std::isfinite(device.minX()) || !std::isfinite(device.minY())) {
            return true;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
        return device.minX() - margin < x2 && device.maxX() + margin > x1 && device.minY() - margin < y2 &&
               device.maxY() + margin > y1;
    }

    // Shadow, background and contents of a layer whose bounds are `rect` in the mapped coordinates.
    void drawLayerBody(const ui::Layer& layer, Rect rect, const Mapping& mapping, bool) {
        Rect device = mapping.rect(rect);
        double radius = layer.cornerRadius() * scale_;
        if (layer.shadowOpacity() > 0 && layer.shadowColor()) {
            // Nothing of the shadow shows where the layer's opaque background or image is drawn
            // right after it (a window's picture in a preview pane, mostly).
            const bool opaqueBackground =
                layer.backgroundColor() && layer.backgroundColor()->alphaComponent() >= 1;
            drawShadow(layer, rect, mapping,
                       opaqueBackground  ? wholePixelsInside(device, radius)
                       : covers_ != nullptr ? opaqueContentsCover(layer, rect, mapping, scale_)
                                            : Rect());
        }
        if (layer.backgroundColor() && layer.backgroundColor()->alphaComponent() > 0) {
            setColor(cr_, *layer.backgroundColor());
            roundedRect(cr_, device, radius);
            cairo_fill(cr_);
        }
        if (layer.contents()) {
            const Bitmap& image = *layer.contents();
            const Rect placed = contentsPlace(layer, rect);
            cairo_save(cr_);
            if (layer.masksToBounds()) {
                roundedRect(cr_, device, radius);
                cairo_clip(cr_);
            }
            drawBitmap(cr_, image, mapping.rect(placed));
            cairo_restore(cr_);
        }
    }

    // The shadow is drawn around `covered` (pixels that the layer's opaque background covers right
    // after, which nothing of the shadow would show through), band by band: a large layer's shadow
    // is then a ring, not six fills over the whole layer.
    void drawShadow(const ui::Layer& layer, Rect rect, const Mapping& mapping, Rect covered) {
        drawAround(cr_, covered, [&] { drawShadowSteps(layer, rect, mapping); });
    }

    void drawShadowSteps(const ui::Layer& layer, Rect rect, const Mapping& mapping) {
        Mapping shifted = mapping;
        shifted.tx += layer.shadowOffset().width * scale_;
        shifted.ty += (mapping.yDown ? layer.shadowOffset().height : -layer.shadowOffset().height) * scale_;
        double blur = std::max(0.5, layer.shadowRadius() * scale_);
        const int steps = ShadowMasks::steps;
        const bool alongPath = layer.shadowPath() && !layer.shadowPath()->isEmpty();
        const Rect device = shifted.rect(rect);
        // The middle of a shadow, where every step covers whole pixels, takes one fill of what the
        // steps add up to there (n fills of alpha a over a pixel are one of 1 - (1 - a)^n), not
        // one per step: a large layer's shadow would otherwise cover it six times over. Its edges
        // are pixel edges, so the steps are drawn band by band around it, each pixel of a band
        // exactly as the whole step draws it, and nothing of them is composited in the middle.
        const Rect middle =
            alongPath ? Rect() : shadowMiddle(device, layer.cornerRadius() * scale_, blur, steps);
        const double stepAlpha = layer.shadowColor()->alphaComponent() * layer.shadowOpacity() / steps;
        // Around the middle, the steps as drawn once and kept, where the context allows.
        Point maskOrigin;
        cairo_surface_t* mask =
            alongPath ? ShadowMasks::shared().pathCoverage(cr_, layer.shadowPath()->elements(), shifted, blur,
                                                           stepAlpha, maskOrigin)
                      : ShadowMasks::shared().coverage(cr_, device, layer.cornerRadius() * scale_, blur,
                                                       stepAlpha, maskOrigin);
        cairo_save(cr_);
        drawAround(cr_, middle, [&] {
            if (mask != nullptr) {
                const Color& color = *layer.shadowColor();
                cairo_set_source_rgb(cr_, color.redComponent(), color.greenComponent(),
                                     color.blueComponent());
                cairo_mask_surface(cr_, mask, maskOrigin.x, maskOrigin.y);
                return;
            }
            for (int i = steps; i >= 1; --i) {
                const double grow = blur * i / steps;
                if (alongPath) {
                    tracePath(cr_, layer.shadowPath()->elements(), shifted);
                    cairo_set_line_width(cr_, grow * 2);
                    setColor(cr_, *layer.shadowColor(), layer.shadowOpacity() / steps);
                    cairo_stroke_preserve(cr_);
                    cairo_fill(cr_);
                } else {
                    Rect grown(device.minX() - grow, device.minY() - grow, device.width() + 2 * grow,
                               device.height() + 2 * grow);
                    roundedRect(cr_, grown, layer.cornerRadius() * scale_ + grow);
                    setColor(cr_, *layer.shadowColor(), layer.shadowOpacity() / steps);
                    cairo_fill(cr_);
                }
            }
        });
        cairo_restore(cr_);
        if (mask != nullptr) {
            cairo_surface_destroy(mask);
        }
        if (!middle.isEmpty() && stepAlpha > 0) {
            const double total = 1 - std::pow(1 - std::clamp(stepAlpha, 0.0, 1.0), steps);
            const Color& color = *layer.shadowColor();
            cairo_set_source_rgba(cr_, color.redComponent(), color.greenComponent(), color.blueComponent(),
                                  total);
            cairo_rectangle(cr_, middle.minX(), middle.minY(), middle.width(), middle.height());
            cairo_fill(cr_);
        }
    }

    void drawSublayers(const ui::Layer& layer, Rect rect, const Mapping& mapping) {
        for (const auto& sublayer : layer.sublayers()) {
            if (sublayer->isHidden() || sublayer->opacity() <= 0) {
                continue;
            }
            Rect frame = sublayer->frame();
            Rect inView(rect.minX() + frame.minX(), rect.minY() + frame.minY(), frame.width(),
                        frame.height());
            cairo_save(cr_);
            bool group = sublayer->opacity() < 1;
            if (group) {
                cairo_push_group(cr_);
            }
            drawLayerBody(*sublayer, inView, mapping, false);
            drawSublayers(*sublayer, inView, mapping);
            drawBorder(*sublayer, mapping.rect(inView));
            if (group) {
                cairo_pop_group_to_source(cr_);
                cairo_paint_with_alpha(cr_, sublayer->opacity());
            }
            cairo_restore(cr_);
        }
    }

    void drawBorder(const ui::Layer& layer, Rect device) {
        if (layer.borderWidth() <= 0 || !layer.borderColor()) {
            return;
        }
        double width = layer.borderWidth() * scale_;
        Rect inset(device.minX() + width / 2, device.minY() + width / 2, device.width() - width,
                   device.height() - width);
        roundedRect(cr_, inset, std::max(0.0, layer.cornerRadius() * scale_ - width / 2));
        setColor(cr_, *layer.borderColor());
        cairo_set_line_width(cr_, width);
        cairo_stroke(cr_);
    }

    // What a view records in draw(rect), replayed in its coordinates.
    void replay(const std::vector<ui::DrawingCommand>& drawing, const Mapping& mapping) {
        for (const auto& command : drawing) {
            switch (command.kind) {
                case ui::DrawingCommand::Kind::fillRect:
                    setColor(cr_, command.color);
                    {
                        Rect device = mapping.rect(command.rect);
                        cairo_rectangle(cr_, device.minX(), device.minY(), device.width(), device.height());
                    }
                    cairo_fill(cr_);
                    break;
                case ui::DrawingCommand::Kind::fillPath:
                    tracePath(cr_, command.path, mapping);
                    setColor(cr_, command.color);
                    cairo_fill(cr_);
                    break;
                case ui::DrawingCommand::Kind::strokePath:
                    tracePath(cr_, command.path, mapping);
                    setColor(cr_, command.color);
                    cairo_set_line_width(cr_, command.lineWidth * scale_);
                    cairo_stroke(cr_);
                    break;
                case ui::DrawingCommand::Kind::text: {
                    TextStyle style;
                    style.color = dark_ ? Color::white() : Color::black();
                    Size size = text_.measure(command.text, style, 0);
                    Point origin = mapping.point(command.point);
                    double top = mapping.yDown ? origin.y : origin.y - size.height * scale_;
                    text_.draw(command.text, style, {origin.x, top}, 0);
                    break;
                }
                case ui::DrawingCommand::Kind::image:
                    if (command.image) {
                        drawBitmap(cr_, *command.image, mapping.rect(command.rect));
                    }
                    break;
            }
        }
    }

    // What the kit draws of its own controls and views, or nothing for a view it draws nothing of.
    std::function<void()> ownContentOf(View& view, const Mapping& mapping) {
        const Rect device = mapping.rect(view.bounds());
        if (auto* scroll = dynamic_cast<ui::ScrollView*>(&view)) {
            if (!scroll->drawsBackground()) {
                return nullptr;
            }
            return [this, scroll, device] { fill(device, scroll->backgroundColor()); };
        }
        if (auto* collection = dynamic_cast<ui::CollectionView*>(&view)) {
            return [this, collection, device] { fill(device, collection->backgroundColor()); };
        }
        if (auto* effect = dynamic_cast<ui::VisualEffectView*>(&view)) {
            return [this, effect, device] { drawEffect(*effect, device); };
        }
        if (auto* box = dynamic_cast<ui::Box*>(&view)) {
            return [this, box, device] { drawBox(*box, device); };
        }
        if (auto* tabs = dynamic_cast<ui::TabView*>(&view)) {
            return [this, tabs, &mapping] { drawTabView(*tabs, mapping); };
        }
        if (auto* popUp = dynamic_cast<ui::PopUpButton*>(&view)) {
            return [this, popUp, device] { drawPopUp(*popUp, device); };
        }
        if (auto* button = dynamic_cast<ui::Button*>(&view)) {
            return [this, button, device] { drawButton(*button, device); };
        }
        if (auto* field = dynamic_cast<ui::TextField*>(&view)) {
            return [this, field, device] { drawTextField(*field, device); };
        }
        if (auto* textView = dynamic_cast<ui::TextView*>(&view)) {
            return [this, textView, device] { drawTextView(*textView, device); };
        }
        if (auto* imageView = dynamic_cast<ui::ImageView*>(&view)) {
            return [this, imageView, &mapping] {
                if (auto image = imageView->image()) {
                    if (auto bitmap = image->bitmap()) {
                        drawBitmap(cr_, *bitmap, mapping.rect(imageView->imageRect()));
                    }
                }
            };
        }
        if (auto* slider = dynamic_cast<ui::Slider*>(&view)) {
            return [this, slider, device] { drawSlider(*slider, device); };
        }
        return nullptr;
    }

    void fill(Rect device, const Color& color, double radius = 0) {
        if (color.alphaComponent() <= 0) {
            return;
        }
        setColor(cr_, color);
        roundedRect(cr_, device, radius);
        cairo_fill(cr_);
    }

    void stroke(Rect device, const Color& color, double width, double radius = 0) {
        double w = width * scale_;
        roundedRect(
            cr_, Rect(device.minX() + w / 2, device.minY() + w / 2, device.width() - w, device.height() - w),
            radius);
        setColor(cr_, color);
        cairo_set_line_width(cr_, w);
        cairo_stroke(cr_);
    }

    Color labelColor() const { return dark_ ? Color::white() : Color::black(); }
    // Text of the kit's default colour (black) drawn straight on the window: the label colour of
    // the appearance, as a dark window's own background would hide it. A colour chosen otherwise is
    // kept.
    Color textColorOnWindow(const Color& given) const {
        return given == Color::black() ? labelColor() : given;
    }
    // The bezel of a button or pop-up, and a field's own background where it sets none.
    Color bezelColor(bool pressed) const {
        if (dark_) {
            return pressed ? Color::grey(0.5) : Color::grey(0.36);
        }
        return pressed ? Color::grey(0.8) : Color::white();
    }
    Color bezelEdgeColor() const { return dark_ ? Color::grey(1.0, 0.22) : Color::grey(0.0, 0.25); }
    Color fieldBackgroundColor() const { return dark_ ? Color::grey(0.11) : Color::white(); }
    Color disabledTextColor() const { return dark_ ? Color::grey(0.62) : Color::grey(0.5); }

    void drawTextIn(const AttributedString& text,
                    TextStyle style,
                    Rect device,
                    double insetX,
                    bool verticallyCentered) {
        double inset = insetX * scale_;
        double width = std::max(0.0, device.width() - 2 * inset);
        Size size = text_.measure(text, style, width / scale_);
        double top = device.minY() + scale_;
        if (verticallyCentered && size.height * scale_ < device.height()) {
            top = device.minY() + (device.height() - size.height * scale_) / 2;
        }
        text_.draw(text, style, {device.minX() + inset, top}, width);
    }

    void drawTextField(ui::TextField& field, Rect device) {
        bool editableLook = field.isEditable() && field.isBezeled();
        if (field.drawsBackground() || editableLook) {
            fill(device, field.drawsBackground() ? field.backgroundColor() : fieldBackgroundColor());
        }
        if (editableLook || field.isBordered()) {
            stroke(device, bezelEdgeColor(), 1);
        }
        TextStyle style;
        style.font = field.font();
        // On a background of its own the text keeps its colour; otherwise it is on the window's.
        style.color = field.drawsBackground() ? field.textColor() : textColorOnWindow(field.textColor());
        style.alignment = field.alignment();
        style.wraps = !editableLook && field.frame().height() > field.font().pointSize() * 2.2;
        AttributedString text = field.attributedStringValue();
        if (text.length() == 0 && !field.placeholderString().empty()) {
            text = AttributedString(field.placeholderString());
            style.color = disabledTextColor();
        }
        // A field shows its text within its frame: marks stacked high on a letter, or a line
        // taller than the field, are cut at its edges rather than drawn over its neighbours.
        cairo_save(cr_);
        cairo_rectangle(cr_, device.minX(), device.minY(), device.width(), device.height());
        cairo_clip(cr_);
        drawTextIn(text, style, device, 2, !style.wraps);
        cairo_restore(cr_);
    }

    void drawTextView(ui::TextView& textView, Rect device) {
        if (textView.drawsBackground()) {
            fill(device, textView.backgroundColor());
        }
        TextStyle style;
        style.font = textView.font();
        style.color =
            textView.drawsBackground() ? textView.textColor() : textColorOnWindow(textView.textColor());
        style.wraps = true;
        const Size inset = textView.textContainerInset();
        text_.draw(textView.textStorage(), style,
                   {device.minX() + inset.width * scale_, device.minY() + inset.height * scale_},
                   std::max(0.0, device.width() - 2 * inset.width * scale_));
    }

    void drawButton(ui::Button& button, Rect device) {
        TextStyle style;
        style.font = button.font();
        style.color = button.isEnabled() ? labelColor() : disabledTextColor();
        AttributedString title(button.title());
        if (button.buttonType() == ui::ButtonType::switchButton ||
            button.buttonType() == ui::ButtonType::radio) {
            double box = 14 * scale_;
            Rect mark(device.minX() + scale_, device.midY() - box / 2, box, box);
            bool radio = button.buttonType() == ui::ButtonType::radio;
            bool on = button.state() != ui::controlstate::off;
            Color accent = Color::rgb(0.184, 0.424, 0.737);
            fill(mark, on ? accent : (dark_ ? Color::grey(0.3) : Color::white()),
                 radio ? box / 2 : 3 * scale_);
            if (!on) {
                stroke(mark, dark_ ? Color::grey(1.0, 0.35) : Color::grey(0.0, 0.35), 1,
                       radio ? box / 2 : 3 * scale_);
            } else if (radio) {
                fill(Rect(mark.midX() - box / 6, mark.midY() - box / 6, box / 3, box / 3), Color::white(),
                     box / 6);
            } else {
                setColor(cr_, Color::white());
                cairo_set_line_width(cr_, 2 * scale_);
                if (button.state() == ui::controlstate::mixed) {
                    cairo_move_to(cr_, mark.minX() + box * 0.25, mark.midY());
                    cairo_line_to(cr_, mark.maxX() - box * 0.25, mark.midY());
                } else {
                    cairo_move_to(cr_, mark.minX() + box * 0.22, mark.midY());
                    cairo_line_to(cr_, mark.minX() + box * 0.42, mark.maxY() - box * 0.25);
                    cairo_line_to(cr_, mark.maxX() - box * 0.2, mark.minY() + box * 0.25);
                }
                cairo_stroke(cr_);
            }
            Rect label(mark.maxX() + 4 * scale_, device.minY(),
                       std::max(0.0, device.maxX() - mark.maxX() - 4 * scale_), device.height());
            drawTextIn(title, style, label, 0, true);
            return;
        }
        if (button.isBordered()) {
            Rect bezel(device.minX() + 2 * scale_, device.minY() + 2 * scale_, device.width() - 4 * scale_,
                       device.height() - 4 * scale_);
            bool on = button.state() == ui::controlstate::on &&
                      button.buttonType() != ui::ButtonType::momentaryPushIn;
            fill(bezel, bezelColor(on), 5 * scale_);
            stroke(bezel, bezelEdgeColor(), 1, 5 * scale_);
        }
        if (auto image = button.image(); image && button.title().empty()) {
            if (auto bitmap = image->bitmap()) {
                Size size = image->size();
                double w = std::min(size.width * scale_, device.width()),
                       h = std::min(size.height * scale_, device.height());
                drawBitmap(cr_, *bitmap, Rect(device.midX() - w / 2, device.midY() - h / 2, w, h));
            }
            return;
        }
        style.alignment = TextAlignment::center;
        drawTextIn(title, style, device, 4, true);
    }

    void drawPopUp(ui::PopUpButton& popUp, Rect device) {
        Rect bezel(device.minX() + 2 * scale_, device.minY() + 2 * scale_, device.width() - 4 * scale_,
                   device.height() - 4 * scale_);
        fill(bezel, bezelColor(false), 5 * scale_);
        stroke(bezel, bezelEdgeColor(), 1, 5 * scale_);
        TextStyle style;
        style.font = popUp.font();
        style.color = labelColor();
        drawTextIn(AttributedString(popUp.titleOfSelectedItem()), style,
                   Rect(bezel.minX(), bezel.minY(), bezel.width() - 16 * scale_, bezel.height()), 6, true);
        setColor(cr_, dark_ ? Color::grey(0.85) : Color::grey(0.3));
        cairo_set_line_width(cr_, 1.5 * scale_);
        double cx = bezel.maxX() - 10 * scale_, cy = bezel.midY();
        cairo_move_to(cr_, cx - 3 * scale_, cy - 2 * scale_);
        cairo_line_to(cr_, cx, cy - 5 * scale_);
        cairo_line_to(cr_, cx + 3 * scale_, cy - 2 * scale_);
        cairo_move_to(cr_, cx - 3 * scale_, cy + 2 * scale_);
        cairo_line_to(cr_, cx, cy + 5 * scale_);
        cairo_line_to(cr_, cx + 3 * scale_, cy + 2 * scale_);
        cairo_stroke(cr_);
    }

    void drawSlider(ui::Slider& slider, Rect device) {
        double range = slider.maxValue() - slider.minValue();
        double fraction = range != 0 ? (slider.doubleValue() - slider.minValue()) / range : 0;
        double knob = ui::Slider::knobRadius * scale_;
        double track = 4 * scale_;
        Rect line(device.minX() + knob, device.midY() - track / 2, std::max(0.0, device.width() - 2 * knob),
                  track);
        fill(line, dark_ ? Color::grey(0.45) : Color::grey(0.8), track / 2);
        fill(Rect(line.minX(), line.minY(), line.width() * fraction, track), Color::rgb(0.184, 0.424, 0.737),
             track / 2);
        double x = line.minX() + line.width() * fraction;
        Rect handle(x - knob, device.midY() - knob, 2 * knob, 2 * knob);
        fill(handle, Color::white(), knob);
        stroke(handle, Color::grey(0.0, 0.3), 1, knob);
    }

    void drawBox(ui::Box& box, Rect device) {
        switch (box.boxType()) {
            case ui::BoxType::separator:
                fill(Rect(device.minX(), device.midY() - scale_ / 2, device.width(), scale_),
                     dark_ ? Color::grey(1.0, 0.15) : Color::grey(0.0, 0.15));
                return;
            case ui::BoxType::custom:
                if (box.isTransparent()) {
                    return;
                }
                fill(device, box.fillColor(), box.cornerRadius() * scale_);
                if (box.borderWidth() > 0 && box.borderColor().alphaComponent() > 0) {
                    stroke(device, box.borderColor(), box.borderWidth(), box.cornerRadius() * scale_);
                }
                return;
            default:
                if (box.isTransparent()) {
                    return;
                }
                fill(device, dark_ ? Color::grey(1.0, 0.06) : Color::grey(0.0, 0.04), 5 * scale_);
                stroke(device, dark_ ? Color::grey(1.0, 0.16) : Color::grey(0.0, 0.12), 1, 5 * scale_);
                return;
        }
    }

    static Color accentColor() { return Color::rgb(0.184, 0.424, 0.737); }

    static bool holdsFocus(View& view) {
        auto window = view.window();
        return window && window->firstResponder().get() == &view;
    }

    // The tab view with tabs: the bezel round the pages, and over its top edge the row of tabs,
    // the selected one filled with the accent colour; light tabs with dark labels in the light
    // appearance, dark tabs with light labels in the dark one.
    void drawTabView(ui::TabView& tabs, const Mapping& mapping) {
        if (!tabs.showsTabs()) {
            return;
        }
        Rect bounds = tabs.bounds();
        Rect bezel(bounds.minX(), bounds.minY(), bounds.width(),
                   std::max(0.0, bounds.height() - ui::TabView::tabBarHeight / 2));
        Rect bezelDevice = mapping.rect(bezel);
        fill(bezelDevice, dark_ ? Color::grey(1.0, 0.06) : Color::grey(0.0, 0.04), 5 * scale_);
        stroke(bezelDevice, dark_ ? Color::grey(1.0, 0.16) : Color::grey(0.0, 0.12), 1, 5 * scale_);
        const std::size_t count = tabs.numberOfTabViewItems();
        if (count == 0) {
            return;
        }
        auto inset = [&](Rect tab) {
            return Rect(tab.minX(), tab.minY() + 1, tab.width(), std::max(0.0, tab.height() - 2));
        };
        Rect first = inset(tabs.tabRect(0));
        Rect last = inset(tabs.tabRect(count - 1));
        Rect row = mapping.rect(Rect(first.minX(), first.minY(), last.maxX() - first.minX(), first.height()));
        const double radius = 5 * scale_;
        const int selected = tabs.indexOfTabViewItem(tabs.selectedTabViewItem());
        fill(row, dark_ ? Color::grey(0.33) : Color::white(), radius);
        cairo_save(cr_);
        roundedRect(cr_, row, radius);
        cairo_clip(cr_);
        for (std::size_t i = 0; i < count; ++i) {
            Rect tab = mapping.rect(inset(tabs.tabRect(i)));
            if (static_cast<int>(i) == selected) {
                fill(tab, accentColor());
            } else if (i > 0 && static_cast<int>(i) != selected + 1) {
                fill(Rect(tab.minX(), tab.minY() + 4 * scale_, scale_,
                          std::max(0.0, tab.height() - 8 * scale_)),
                     dark_ ? Color::grey(1.0, 0.25) : Color::grey(0.0, 0.18));
            }
            TextStyle style;
            style.font = Font::systemFont(13);
            style.color = static_cast<int>(i) == selected ? Color::white() : labelColor();
            style.alignment = TextAlignment::center;
            drawTextIn(AttributedString(tabs.tabViewItemAt(i)->label()), style, tab, 6, true);
        }
        cairo_restore(cr_);
        stroke(row, dark_ ? Color::grey(1.0, 0.25) : Color::grey(0.0, 0.25), 1, radius);
    }

    // The ring round the view that holds the keyboard focus: a tab view's selected tab, a button,
    // a pop-up or a slider (a text field shows its insertion point instead).
    void drawFocusRing(View& view, const Mapping& mapping) {
        Rect ring;
        if (auto* tabs = dynamic_cast<ui::TabView*>(&view)) {
            const int selected = tabs->indexOfTabViewItem(tabs->selectedTabViewItem());
            if (!tabs->showsTabs() || selected < 0 || !holdsFocus(view)) {
                return;
            }
            ring = mapping.rect(tabs->tabRect(static_cast<std::size_t>(selected)));
        } else if (dynamic_cast<ui::Button*>(&view) || dynamic_cast<ui::Slider*>(&view)) {
            if (!holdsFocus(view)) {
                return;
            }
            ring = mapping.rect(view.bounds());
        } else {
            return;
        }
        stroke(ring, accentColor().withAlphaComponent(0.6), 2.5, 5 * scale_);
    }

    Color effectColor(const ui::VisualEffectView& effect) const {
        using ui::VisualEffectMaterial;
        bool dark = effect.material() == VisualEffectMaterial::dark ||
                    effect.material() == VisualEffectMaterial::ultraDark ||
                    (effect.material() == VisualEffectMaterial::appearanceBased && dark_);
        return dark ? Color::grey(0.12, 0.88) : Color::grey(0.96, 0.88);
    }

    void drawEffect(ui::VisualEffectView& effect, Rect device) { fill(device, effectColor(effect)); }

    cairo_t* cr_;
    double scale_;
    TextPainter text_;
    bool dark_;
    const Covers* covers_;
    // While the picture holds nothing but what a clear set, cairo copies a fill of whole pixels
    // into it rather than blend it (the colour over nothing is the colour): the first view that
    // draws is drawn whole, for a band of it left out would be blended.
    bool clear_;
    std::optional<Underneath> underneath_;
};

// `clear`: the picture holds nothing yet but what a clear of all of it set.
void drawWindow(cairo_t* cr,
                ui::Window& window,
                Point origin,
                double scale,
                const Covers* covers,
                bool clear,
                std::optional<Underneath> owed = std::nullopt) {
    Rect frame = window.frame();
    double width = frame.width() * scale, height = frame.height() * scale;
    bool dark = window.appearance() && window.appearance()->isDark();
    cairo_save(cr);
    cairo_rectangle(cr, origin.x, origin.y, width, height);
    cairo_clip(cr);
    bool group = window.alphaValue() < 1;
    if (group) {
        cairo_push_group(cr);
    }
    Color background = window.backgroundColor();
    if (dark && background == standardWindowBackground) {
        background = darkWindowBackground;
    }
    if (window.isOpaque() && background.alphaComponent() < 1) {
        background = background.withAlphaComponent(1);
    }
    // The window's own background and title bar lie under every cover (unless they are the first
    // thing drawn into a clear picture, see Painter::clear_).
    const bool draws = background.alphaComponent() > 0 || (window.styleMask() & ui::style::titled);
    if (owed && (draws || group)) {
        setOwed(cr, *std::exchange(owed, std::nullopt), covers);
    }
    drawLeavingOut(cr, clear && draws ? nullptr : covers, 0, Rect(origin.x, origin.y, width, height), [&] {
        if (background.alphaComponent() > 0) {
            setColor(cr, background);
            cairo_rectangle(cr, origin.x, origin.y, width, height);
            cairo_fill(cr);
        }
        Rect content = ui::Window::contentRect(Rect(0, 0, frame.width(), frame.height()), window.styleMask());
        if (window.styleMask() & ui::style::titled) {
            double bar = (frame.height() - content.height()) * scale;
            cairo_rectangle(cr, origin.x, origin.y, width, bar);
            setColor(cr, dark ? Color::grey(0.2) : Color::grey(0.91));
            cairo_fill(cr);
            cairo_rectangle(cr, origin.x, origin.y + bar - scale, width, scale);
            setColor(cr, Color::grey(0.0, 0.15));
            cairo_fill(cr);
            const Color buttons[] = {Color::rgb(1.0, 0.37, 0.34), Color::rgb(1.0, 0.74, 0.18),
                                     Color::rgb(0.16, 0.79, 0.25)};
            const ui::StyleMask needed[] = {ui::style::closable, ui::style::miniaturizable, ui::style::resizable};
            for (int i = 0; i < 3; ++i) {
                double cx = origin.x + (14 + 20 * i) * scale, cy = origin.y + bar / 2;
                cairo_arc(cr, cx, cy, 6 * scale, 0, 2 * M_PI);
                setColor(cr, (window.styleMask() & needed[i]) ? buttons[i] : Color::grey(0.8));
                cairo_fill(cr);
            }
            TextPainter painter(cr, scale);
            TextStyle style;
            style.font = Font::systemFont(13, 0.23);
            style.color = dark ? Color::white() : Color::grey(0.2);
            style.alignment = TextAlignment::center;
            Size size = painter.measure(AttributedString(window.title()), style, 0);
            painter.draw(AttributedString(window.title()), style,
                         {origin.x, origin.y + (bar - size.height * scale) / 2}, width);
        }
    });
    if (auto contentView = window.contentView()) {
        Mapping windowMapping{origin.x, origin.y + height, scale, false};
        Painter painter(cr, scale, dark, covers, clear && !draws && !group,
                        std::exchange(owed, std::nullopt));
        painter.drawView(*contentView, windowMapping.child(*contentView));
        painter.finish();
    }
    if (owed) {
        setOwed(cr, *owed, covers);
    }
    if (group) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, window.alphaValue());
    }
    cairo_restore(cr);
}

// What opaque views of the window cover when it is drawn so, or nothing when what they cover cannot
// be told in whole pixels: a window drawn at less than full opacity (laid over what is below as a
// whole), a transformed cairo context, or a clip that is not one rectangle of whole pixels.
std::optional<Covers> findCovers(cairo_t* cr, ui::Window& window, Point origin, double scale) {
    auto contentView = window.contentView();
    if (!contentView || window.alphaValue() < 1) {
        return std::nullopt;
    }
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    if (matrix.xx != 1 || matrix.yy != 1 || matrix.xy != 0 || matrix.yx != 0 ||
        matrix.x0 != std::round(matrix.x0) || matrix.y0 != std::round(matrix.y0)) {
        return std::nullopt;
    }
    const Rect frame = window.frame();
    const double width = frame.width() * scale, height = frame.height() * scale;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, origin.x, origin.y, width, height);
    cairo_clip(cr);
    const auto clip = clipRectangle(cr);
    cairo_restore(cr);
    std::optional<Rect> drawable;
    if (clip) {
        drawable = wholePixelsInside(*clip, 0);
    }
    if (!drawable) {
        return std::nullopt;
    }
    Mapping windowMapping{origin.x, origin.y + height, scale, false};
    return Covers(*contentView, windowMapping.child(*contentView), *drawable, scale);
}

// The opaque colour owed underneath a window drawn into an image of 8-bit channels, when the window
// is all the clip reaches (one rectangle of whole pixels, which the covers know as what is drawn).
std::optional<Underneath> owedUnderneath(cairo_t* cr, const Color& color, const Covers* covers) {
    if (covers == nullptr || color.alphaComponent() < 1) {
        return std::nullopt;
    }
    cairo_surface_t* target = cairo_get_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) {
        return std::nullopt;
    }
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) {
        return std::nullopt;
    }
    const Rect& drawable = covers->drawable();
    if (clipRectangle(cr) != drawable) {
        return std::nullopt;
    }
    Underneath owed{color, drawable, format, {}};
    cairo_get_matrix(cr, &owed.matrix);
    return owed;
}

}  // namespace

void WindowRenderer::draw(cairo_t* cr, ui::Window& window, Point origin, double scale) const {
    std::optional<Covers> covers;
    if (options_.leavesOutCoveredPixels) {
        covers = findCovers(cr, window, origin, scale);
    }
    drawWindow(cr, window, origin, scale, covers ? &*covers : nullptr, false);
}

void WindowRenderer::drawReplacing(cairo_t* cr,
                                   ui::Window& window,
                                   Point origin,
                                   double scale,
                                   const Color& underneath) const {
    std::optional<Covers> covers;
    if (options_.leavesOutCoveredPixels) {
        covers = findCovers(cr, window, origin, scale);
    }
    cairo_save(cr);
    const bool clear = underneath.alphaComponent() <= 0;
    std::optional<Underneath> owed;
    if (clear) {
        // A picture cleared whole is known to cairo as clear: it copies what is drawn first into
        // it rather than blend it, which costs less than leaving the covered pixels as they were.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
    } else {
        // What opaque views cover is set by them; only the rest takes the colour first. When the
        // window is all the clip reaches, that waits for the first thing drawn (see Underneath).
        owed = owedUnderneath(cr, underneath, covers ? &*covers : nullptr);
        if (!owed) {
            fillOutsideCovers(cr, underneath, covers ? &*covers : nullptr);
        }
    }
    cairo_restore(cr);
    drawWindow(cr, window, origin, scale, covers ? &*covers : nullptr, clear, owed);
}

std::vector<Rect> WindowRenderer::coveredPixels(cairo_t* cr, ui::Window& window, Point origin, double scale) const {
    if (!options_.leavesOutCoveredPixels) {
        return {};
    }
    auto covers = findCovers(cr, window, origin, scale);
    return covers ? covers->rects() : std::vector<Rect>();
}

namespace {

// The pictures of a layer and its sublayers, as Painter draws them (drawLayerBody, drawSublayers).
void prepareLayerPictures(const ui::Layer& layer, Rect rect, const Mapping& mapping) {
    if (layer.contents()) {
        prepareScaled(*layer.contents(), mapping.rect(contentsPlace(layer, rect)));
    }
    for (const auto& sublayer : layer.sublayers()) {
        if (sublayer->isHidden() || sublayer->opacity() <= 0) {
            continue;
        }
        const Rect frame = sublayer->frame();
        prepareLayerPictures(*sublayer,
                             Rect(rect.minX() + frame.minX(), rect.minY() + frame.minY(), frame.width(), frame.height()),
                             mapping);
    }
}

// The views Painter::drawView draws, with the same mappings.
void prepareViewPictures(View& view, const Mapping& mapping) {
    auto layer = view.layer();
    if (view.isHidden() || (layer && layer->isHidden()) ||
        view.alphaValue() * (layer ? layer->opacity() : 1.0) <= 0) {
        return;
    }
    if (layer) {
        prepareLayerPictures(*layer, view.bounds(), mapping);
    }
    for (const auto& child : view.subviews()) {
        prepareViewPictures(*child, mapping.child(*child));
    }
}

// Whether a layer is `layer` or has it among its sublayers, at any depth.
bool holdsSublayer(const ui::Layer& holder, const void* layer) {
    for (const auto& sublayer : holder.sublayers()) {
        if (sublayer.get() == layer || holdsSublayer(*sublayer, layer)) {
            return true;
        }
    }
    return false;
}

// Where a change of the picture of `layer` may show, in the views from `view` on (see
// WindowRenderer::pictureArea): found, the device rectangle or nothing (it cannot be told); not
// found, an empty optional inside.
std::optional<std::optional<Rect>> findPictureArea(View& view, const Mapping& mapping, const void* layer) {
    if (auto own = view.layer()) {
        if (own.get() == layer) {
            // Placed by its gravity within the layer's bounds, or cut to them: a new picture
            // changes nothing outside them (the shadow keeps its shape; only where it shows under
            // the picture is inside them). A pixel more around them for what the filter reaches.
            const ui::ContentsGravity gravity = own->contentsGravity();
            if (!own->masksToBounds() && gravity != ui::ContentsGravity::resize &&
                gravity != ui::ContentsGravity::resizeAspect) {
                return std::optional<Rect>();
            }
            const Rect device = mapping.rect(view.bounds());
            if (!std::isfinite(device.minX()) || !std::isfinite(device.minY()) || !std::isfinite(device.width()) ||
                !std::isfinite(device.height())) {
                return std::optional<Rect>();
            }
            const Rect outer = outerPixels(device);
            return std::optional<Rect>(Rect(outer.minX() - 1, outer.minY() - 1, outer.width() + 2, outer.height() + 2));
        }
        if (holdsSublayer(*own, layer)) {
            return std::optional<Rect>();  // a sublayer's picture: not followed here
        }
    }
    for (const auto& child : view.subviews()) {
        if (auto found = findPictureArea(*child, mapping.child(*child), layer)) {
            return found;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<Rect> WindowRenderer::pictureArea(ui::Window& window,
                                                const void* layer,
                                                Point origin,
                                                double scale) const {
    auto contentView = window.contentView();
    if (!contentView || !isDrawableScale(scale)) {
        return std::nullopt;
    }
    const double height = window.frame().height() * scale;
    Mapping windowMapping{origin.x, origin.y + height, scale, false};
    if (auto found = findPictureArea(*contentView, windowMapping.child(*contentView), layer)) {
        return *found;
    }
    return Rect();  // not one of this window's layers: nothing of it changes
}

void WindowRenderer::preparePictures(ui::Window& window, Point origin, double scale) const {
    auto contentView = window.contentView();
    if (!contentView || !isDrawableScale(scale)) {
        return;
    }
    const double height = window.frame().height() * scale;
    Mapping windowMapping{origin.x, origin.y + height, scale, false};
    prepareViewPictures(*contentView, windowMapping.child(*contentView));
}

std::optional<Bitmap> WindowRenderer::render(ui::Window& window, std::string* error) const {
    double scale = options_.scale.value_or(window.backingScaleFactor());
    auto size = surfaceSizeFor(window.frame().size, scale, error);
    if (!size) {
        return std::nullopt;
    }
    cairo_surface_t* surface = createSurface(*size, error);
    if (!surface) {
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface);
    draw(cr, window, {0, 0}, scale);
    return finishDrawing(surface, cr, error);
}

std::optional<Bitmap> renderWindow(ui::Window& window, RenderOptions options, std::string* error) {
    return WindowRenderer(options).render(window, error);
}

bool writeWindowPNG(ui::Window& window, const std::string& path, RenderOptions options, std::string* error) {
    auto picture = renderWindow(window, options, error);
    return picture && writePNG(*picture, path, error);
}

}  // namespace platform::render
