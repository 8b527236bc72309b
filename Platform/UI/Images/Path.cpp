/*
 * Builds an outline as one flat, ordered list of elements, either taken whole from the shape
 * helpers or appended call by call, with subpaths existing only as positions in that list.
 */
#include "Platform/UI/Images/Path.h"

namespace platform::ui {

Path Path::rect(Rect rect) {
    Path path;
    path.elements_ = rectElements(rect);
    return path;
}

Path Path::roundedRect(Rect rect, double cornerWidth, double cornerHeight) {
    Path path;
    path.elements_ = roundedRectElements(rect, cornerWidth, cornerHeight);
    return path;
}

Path Path::ellipse(Rect rect) {
    Path path;
    path.elements_ = ovalElements(rect);
    return path;
}

void Path::moveTo(Point point) {
    elements_.push_back({PathElement::Type::moveTo, {point}});
}
void Path::addLineTo(Point point) {
    elements_.push_back({PathElement::Type::lineTo, {point}});
}
void Path::addCurveTo(Point control1, Point control2, Point end) {
    elements_.push_back({PathElement::Type::curveTo, {control1, control2, end}});
}
void Path::closeSubpath() {
    elements_.push_back({PathElement::Type::closePath, {}});
}

// Scans from the end for the last close or drawn segment and skips moves, so a finished rectangle
// followed by a lone moveTo still counts as closed, as does a path of moves only.
bool Path::isClosed() const {
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        if (it->type == PathElement::Type::closePath) {
            return true;
        }
        if (it->type == PathElement::Type::lineTo || it->type == PathElement::Type::curveTo) {
            return false;
        }
    }
    return true;
}

}  // namespace platform::ui
