/*
 * Turns rectangles into lists of moves, lines, cubic curves and closes, and measures such lists.
 * The shape functions share small element makers and compute their points from the rectangle's
 * edges or centre, so a shape stays in the rectangle's own coordinates. A line or curve starts
 * where the element before it ended, which makes the order of the elements part of the shape.
 */
#include "Platform/UI/Images/PathElement.h"

#include <algorithm>
#include <limits>

namespace platform::ui {

namespace {

// The distance of the control points from a corner that makes a cubic curve close to a quarter
// circle.
constexpr double kappa = 0.5522847498;

PathElement move(double x, double y) {
    return {PathElement::Type::moveTo, {{x, y}}};
}
PathElement line(double x, double y) {
    return {PathElement::Type::lineTo, {{x, y}}};
}
PathElement curve(Point c1, Point c2, Point end) {
    return {PathElement::Type::curveTo, {c1, c2, end}};
}
PathElement close() {
    return {PathElement::Type::closePath, {}};
}

}  // namespace

std::vector<PathElement> rectElements(Rect rect) {
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    return {move(x0, y0), line(x1, y0), line(x1, y1), line(x0, y1), close()};
}

std::vector<PathElement> roundedRectElements(Rect rect, double xRadius, double yRadius) {
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    // A radius is held to half its side so that neighbouring corners cannot overlap: 80 on a width
    // of 100 becomes 50.
    double rx = std::clamp(xRadius, 0.0, rect.width() / 2);
    double ry = std::clamp(yRadius, 0.0, rect.height() / 2);
    // Rounding needs a radius on both axes; without one the plain rectangle is returned, which
    // starts at its minimum corner and not at mid-edge.
    if (rx <= 0 || ry <= 0) {
        return rectElements(rect);
    }
    double kx = rx * kappa, ky = ry * kappa;
    double mx = (x0 + x1) / 2;
    std::vector<PathElement> elements;
    elements.push_back(move(mx, y0));
    elements.push_back(line(x1 - rx, y0));
    // With x1 = 100, y0 = 0 and both radii 10, the curve leaves (90, 0), has control points near
    // (95.52, 0) and (100, 4.48), and ends at (100, 10).
    elements.push_back(curve({x1 - rx + kx, y0}, {x1, y0 + ry - ky}, {x1, y0 + ry}));
    elements.push_back(line(x1, y1 - ry));
    elements.push_back(curve({x1, y1 - ry + ky}, {x1 - rx + kx, y1}, {x1 - rx, y1}));
    elements.push_back(line(x0 + rx, y1));
    elements.push_back(curve({x0 + rx - kx, y1}, {x0, y1 - ry + ky}, {x0, y1 - ry}));
    elements.push_back(line(x0, y0 + ry));
    elements.push_back(curve({x0, y0 + ry - ky}, {x0 + rx - kx, y0}, {x0 + rx, y0}));
    elements.push_back(line(mx, y0));
    elements.push_back(close());
    return elements;
}

std::vector<PathElement> ovalElements(Rect rect) {
    double cx = rect.midX(), cy = rect.midY();
    double rx = rect.width() / 2, ry = rect.height() / 2;
    double kx = rx * kappa, ky = ry * kappa;
    // Four quarter curves run from the point of largest x through largest y, smallest x and
    // smallest y, back to the start.
    return {move(cx + rx, cy),
            curve({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry}),
            curve({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy}),
            curve({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry}),
            curve({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy}),
            close()};
}

Rect boundsOfElements(const std::vector<PathElement>& elements) {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    // Stays false for an empty list or one holding only closes, where the starting infinities
    // would otherwise end up in the result.
    bool any = false;
    for (const auto& element : elements) {
        for (const auto& point : element.points) {
            any = true;
            minX = std::min(minX, point.x);
            minY = std::min(minY, point.y);
            maxX = std::max(maxX, point.x);
            maxY = std::max(maxY, point.y);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

}  // namespace platform::ui
