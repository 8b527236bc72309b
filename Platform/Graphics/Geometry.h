#pragma once

#include <algorithm>
#include <string>

#include "Platform/Foundation/ValueObject.h"

// Points, sizes and rectangles in points (double precision), as the platform's geometry calls use
// them. Which coordinate system a rectangle is in is told where it is used: screens use screen
// coordinates (origin at the bottom left of the primary display, y up); the window server and
// accessibility use global display coordinates (origin at the top left of the primary display,
// y down).
namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point origin, Size size) : origin(origin), size(size) {}
    Rect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return maxX() - minX(); }
    double height() const { return maxY() - minY(); }
    bool isEmpty() const { return size.width == 0 || size.height == 0; }

    // Minimum edges belong to the rectangle, maximum edges do not.
    bool contains(Point point) const {
        return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
    }
    // True only when the two overlap with positive area: touching edges and empty rectangles
    // do not intersect.
    bool intersects(const Rect& other) const {
        if (isEmpty() || other.isEmpty()) {
            return false;
        }
        return std::max(minX(), other.minX()) < std::min(maxX(), other.maxX()) &&
               std::max(minY(), other.minY()) < std::min(maxY(), other.maxY());
    }

    bool operator==(const Rect&) const = default;
};

std::string describe(Point point);
std::string describe(Size size);
std::string describe(const Rect& rect);

// Geometry records travel in platform values (accessibility positions and sizes, window bounds).
template <>
struct IsValueObject<Point> : std::true_type {};
template <>
struct IsValueObject<Size> : std::true_type {};
template <>
struct IsValueObject<Rect> : std::true_type {};

}  // namespace platform
