/*
 * Turns key presses and mouse drags into a value within the slider's range. Keys go through
 * userSetValue(), which sends the action at once; the mouse goes through moveKnobTo(), which sends
 * it during the drag only when the slider is continuous. A press stores the grip, drags reuse it,
 * and the release clears it. Both routes write through setDoubleValue(), which clamps.
 */
#include "Platform/UI/Controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Windows/DisplayGeneration.h"
#include "Platform/UI/Windows/Window.h"

namespace platform::ui {

Slider::Slider(Rect frame) : Control(frame) {}

Slider::Slider(const Coder& coder) : Control(coder) {}

void Slider::setDoubleValue(double value) {
    displayMayHaveChanged();
    // Ordering the bounds matters because std::clamp is undefined when the lower one is greater; a
    // range from 10 to 0 clamps to 0 through 10.
    Control::setDoubleValue(
        std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_)));
}

void Slider::keyDown(const Event& event) {
    namespace keys = events::keys;
    const bool plain =
        (event.modifierFlags() & (modifiers::command | modifiers::control | modifiers::option)) == 0;
    // The default range of 100 gives a step of 5, 50 gives round(2.5) = 3, and 10 gives 0.5.
    const double range = maxValue_ - minValue_;
    // Whole steps on a range of 20 units or more, so that a percentage moves 5 at a time.
    const double step = range >= 20 ? std::round(range / 20) : range / 20;
    if (plain && (event.keyCode() == keys::leftArrow || event.keyCode() == keys::downArrow)) {
        userSetValue(doubleValue() - step);
        return;
    }
    if (plain && (event.keyCode() == keys::rightArrow || event.keyCode() == keys::upArrow)) {
        userSetValue(doubleValue() + step);
        return;
    }
    Control::keyDown(event);
}

double Slider::trackPosition(const Event& event) const {
    const Point point = convertFromWindow(event.locationInWindow());
    return isVertical() ? point.y - knobRadius : point.x - knobRadius;
}

double Slider::knobPosition() const {
    // The knob's centre can travel the frame's length less one knob width: a slider 120 wide has
    // 100 points of track, so 25 in a range of 0 to 100 sits at 25.
    const double length = std::max(0.0, (isVertical() ? frame().height() : frame().width()) - 2 * knobRadius);
    const double range = maxValue_ - minValue_;
    // An empty range would divide by zero, so the knob rests at the start.
    return range != 0 ? (doubleValue() - minValue_) / range * length : 0;
}

void Slider::moveKnobTo(double position) {
    const double length = std::max(0.0, (isVertical() ? frame().height() : frame().width()) - 2 * knobRadius);
    if (length <= 0) {
        return;
    }
    // The position may lie beyond either end; the clamp in setDoubleValue() brings the value back.
    setDoubleValue(minValue_ + position / length * (maxValue_ - minValue_));
    if (continuous_) {
        sendAction();
    }
}

void Slider::mouseDown(const Event& event) {
    if (!isEnabled()) {
        return;
    }
    // The arrows then move it.
    if (auto window = this->window()) {
        window->makeFirstResponder(self<Slider>());
    }
    const double position = trackPosition(event);
    // Measured before the knob moves. With the knob at 50, a press at 54 keeps a grip of 4 and the
    // value stays put; a press at 80 is past the radius of 10, so the grip is 0 and the knob jumps
    // to 80.
    const double offset = position - knobPosition();
    // On the knob it stays under the pointer; elsewhere on the track it jumps there.
    grip_ = std::abs(offset) <= knobRadius ? offset : 0.0;
    moveKnobTo(position - *grip_);
}

void Slider::mouseDragged(const Event& event) {
    if (!grip_ || !isEnabled()) {
        return;
    }
    moveKnobTo(trackPosition(event) - *grip_);
}

void Slider::mouseUp(const Event&) {
    if (!grip_) {
        return;
    }
    // Cleared even if the slider was disabled during the drag, so that later drags are ignored.
    grip_.reset();
    if (!continuous_ && isEnabled()) {
        sendAction();
    }
}

void Slider::userSetValue(double value) {
    if (!isEnabled()) {
        return;
    }
    setDoubleValue(value);
    sendAction();
}

}  // namespace platform::ui
