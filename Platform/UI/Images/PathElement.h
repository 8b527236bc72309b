#pragma once

#include <vector>

#include "Platform/Graphics/Geometry.h"

// One element of an outline: a move, a straight line, a cubic curve (two control points, then the
// end point) or the closing of the current subpath.
namespace platform::ui {

struct PathElement {
    enum class Type { moveTo, lineTo, curveTo, closePath };
    Type type = Type::moveTo;
    std::vector<Point> points;  // 1 for moveTo and lineTo, 3 for curveTo, 0 for closePath

    bool operator==(const PathElement&) const = default;
};

// The elements of a rounded rectangle (or an ellipse when the radii reach half the sides), as
// closed cubic outlines starting at the middle of the bottom edge.
std::vector<PathElement> roundedRectElements(Rect rect, double xRadius, double yRadius);
std::vector<PathElement> ovalElements(Rect rect);
std::vector<PathElement> rectElements(Rect rect);
// The smallest rectangle holding every point of the elements (control points included).
Rect boundsOfElements(const std::vector<PathElement>& elements);

}  // namespace platform::ui
