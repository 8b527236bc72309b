/*
 * Turns a position and a visible proportion into a knob rectangle, and mouse events back into
 * positions. Hit testing, dragging and drawing all take the knob from rectForPart(), so a change
 * to its geometry reaches all three. A press on the knob starts a drag that lasts until mouseUp();
 * each drag event stores a new value and then tells the enclosing ScrollView. A press beside the
 * knob leaves the value alone and asks that view to page.
 */
#include "Platform/UI/Views/Scroller.h"

#include <algorithm>

#include "Platform/UI/Images/BezierPath.h"
#include "Platform/UI/Images/GraphicsContext.h"
#include "Platform/UI/Views/ScrollView.h"
#include "Platform/UI/Windows/Event.h"

namespace platform::ui {

Scroller::Scroller(Rect frame) : Control(frame) {}

Scroller::Scroller(const Coder& coder) : Control(coder) {}

// The reductions apply to either style: a mini legacy scroller is 15 - 6 = 9 wide, a mini overlay
// one 11 - 6 = 5.
double Scroller::scrollerWidth(ControlSize controlSize, ScrollerStyle style) const {
    double width = style == ScrollerStyle::legacy ? 15 : 11;
    if (controlSize == ControlSize::small) {
        width -= 4;
    } else if (controlSize == ControlSize::mini) {
        width -= 6;
    }
    return width;
}

Rect Scroller::rectForPart(ScrollerPart part) const {
    Rect slot = bounds();
    if (part == ScrollerPart::knobSlot) {
        return slot;
    }
    if (part != ScrollerPart::knob) {
        return Rect();
    }
    double proportion = std::clamp(knobProportion_, 0.0, 1.0);
    double position = std::clamp(doubleValue(), 0.0, 1.0);
    if (isVertical()) {
        // The knob is at least 18 long but never longer than the slot, so travel cannot be
        // negative. In a slot of 100, proportion 0.1 gives length 18 and travel 82; position 0.1
        // then puts the knob's top 8.2 below the slot's.
        double length = std::max(proportion * slot.height(), std::min(18.0, slot.height()));
        double travel = slot.height() - length;
        // Scrollers are not flipped: the top of the slot is its maximum y.
        return Rect(slot.minX(), slot.maxY() - length - travel * position, slot.width(), length);
    }
    double length = std::max(proportion * slot.width(), std::min(18.0, slot.width()));
    double travel = slot.width() - length;
    return Rect(slot.minX() + travel * position, slot.minY(), length, slot.height());
}

double Scroller::positionAlong(Point point) const {
    Rect slot = bounds();
    // Scrollers are not flipped: a vertical slot starts at its maximum y.
    return isVertical() ? slot.maxY() - point.y : point.x - slot.minX();
}

ScrollerPart Scroller::testPart(Point point) const {
    Rect slot = bounds();
    // The far edges are excluded, so a point at maxX or maxY is outside.
    if (point.x < slot.minX() || point.x >= slot.maxX() || point.y < slot.minY() || point.y >= slot.maxY()) {
        return ScrollerPart::noPart;
    }
    Rect knob = rectForPart(ScrollerPart::knob);
    double at = positionAlong(point);
    double knobStart = isVertical() ? slot.maxY() - knob.maxY() : knob.minX() - slot.minX();
    double knobLength = isVertical() ? knob.height() : knob.width();
    if (at < knobStart) {
        return ScrollerPart::decrementPage;
    }
    if (at >= knobStart + knobLength) {
        return ScrollerPart::incrementPage;
    }
    return ScrollerPart::knob;
}

void Scroller::mouseDown(const Event& event) {
    displayMayHaveChanged();
    Point point = convertFromWindow(event.locationInWindow());
    ScrollerPart part = testPart(point);
    auto scrollView = std::dynamic_pointer_cast<ScrollView>(superview());
    if (part == ScrollerPart::knob) {
        Rect knob = rectForPart(ScrollerPart::knob);
        double knobStart = isVertical() ? bounds().maxY() - knob.maxY() : knob.minX() - bounds().minX();
        // Keeping the distance from the knob's start stops the knob from jumping to the pointer at
        // the first drag.
        grabbedAt_ = positionAlong(point) - knobStart;
    } else if ((part == ScrollerPart::decrementPage || part == ScrollerPart::incrementPage) && scrollView) {
        scrollView->scrollerDidPage(*this, part);
    }
}

void Scroller::mouseDragged(const Event& event) {
    if (!grabbedAt_) {
        return;
    }
    displayMayHaveChanged();
    Rect knob = rectForPart(ScrollerPart::knob);
    double length = isVertical() ? bounds().height() : bounds().width();
    double travel = length - (isVertical() ? knob.height() : knob.width());
    double knobStart = positionAlong(convertFromWindow(event.locationInWindow())) - *grabbedAt_;
    // Reverses rectForPart(): a knob start of 41 over a travel of 82 is 0.5. A knob that fills the
    // slot has no travel and stays at 0. The value is stored before scrollerDidMove(), which reads
    // it.
    setDoubleValue(travel > 0 ? std::clamp(knobStart / travel, 0.0, 1.0) : 0);
    if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(superview())) {
        scrollView->scrollerDidMove(*this);
    }
}

void Scroller::mouseUp(const Event&) {
    // Later drag events return at once until the knob is pressed again.
    grabbedAt_.reset();
}

void Scroller::draw(Rect) {
    if (style_ == ScrollerStyle::legacy) {
        // The slot is painted first so that the knob lies on top; overlay scrollers have no slot
        // drawn.
        drawKnobSlot(rectForPart(ScrollerPart::knobSlot), false);
    }
    drawKnob();
}

void Scroller::drawKnob() {
    auto* context = GraphicsContext::current();
    if (!context) {
        return;
    }
    Rect knob = rectForPart(ScrollerPart::knob);
    double inset = 2;
    // An 11 by 18 knob becomes a 7 by 14 shape with radius 3.5, giving round ends. Sizes below 4
    // shrink to zero instead of going negative.
    Rect shape(knob.minX() + inset, knob.minY() + inset, std::max(0.0, knob.width() - 2 * inset),
               std::max(0.0, knob.height() - 2 * inset));
    double radius = std::min(shape.width(), shape.height()) / 2;
    context->setFillColor(Color::grey(0.0, 0.5));
    context->fill(BezierPath::roundedRect(shape, radius, radius));
}

void Scroller::drawKnobSlot(Rect slotRect, bool) {
    if (auto* context = GraphicsContext::current()) {
        context->setFillColor(Color::grey(0.98));
        context->fillRect(slotRect);
    }
}

}  // namespace platform::ui
