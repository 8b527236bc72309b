/*
 * Writes points, sizes and rectangles as short text for reading, with all numbers going through
 * one formatter.
 */
#include "Platform/Graphics/Geometry.h"

#include <charconv>

namespace platform {
namespace {

std::string number(double value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string describe(Point point) {
    return "(" + number(point.x) + ", " + number(point.y) + ")";
}

std::string describe(Size size) {
    return "(" + number(size.width) + " x " + number(size.height) + ")";
}

std::string describe(const Rect& rect) {
    return "(" + number(rect.origin.x) + ", " + number(rect.origin.y) + ", " + number(rect.size.width) +
           " x " + number(rect.size.height) + ")";
}

}  // namespace platform
