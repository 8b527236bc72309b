/*
 * Builds outlines as an ordered list of elements and hands the whole path to the current graphics
 * context for drawing. The shape factories fill a new path with ready-made elements, and the
 * drawing methods append to whatever is there.
 */
#include "Platform/UI/Images/BezierPath.h"

#include "Platform/UI/Images/GraphicsContext.h"

namespace platform::ui {

BezierPath BezierPath::rect(Rect rect) {
    BezierPath path;
    path.elements_ = rectElements(rect);
    return path;
}

BezierPath BezierPath::ovalInRect(Rect rect) {
    BezierPath path;
    path.elements_ = ovalElements(rect);
    return path;
}

BezierPath BezierPath::roundedRect(Rect rect, double xRadius, double yRadius) {
    BezierPath path;
    path.elements_ = roundedRectElements(rect, xRadius, yRadius);
    return path;
}

void BezierPath::moveTo(Point point) {
    elements_.push_back({PathElement::Type::moveTo, {point}});
}
void BezierPath::lineTo(Point point) {
    elements_.push_back({PathElement::Type::lineTo, {point}});
}
void BezierPath::curveTo(Point end, Point control1, Point control2) {
    // The end point comes first in the arguments but last in the element, after both control
    // points; swapping them would bend the curve wrongly.
    elements_.push_back({PathElement::Type::curveTo, {control1, control2, end}});
}
void BezierPath::close() {
    // Closing carries no point of its own.
    elements_.push_back({PathElement::Type::closePath, {}});
}

void BezierPath::fill() const {
    if (auto* context = GraphicsContext::current()) {
        context->fill(*this);
    }
}

void BezierPath::stroke() const {
    if (auto* context = GraphicsContext::current()) {
        context->stroke(*this);
    }
}

}  // namespace platform::ui
