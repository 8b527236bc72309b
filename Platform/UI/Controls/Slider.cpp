#include "Platform/UI/Controls/Slider.h"

#include <algorithm>
#include <cmath>

#include "Platform/Events/KeyCodes.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

Slider::Slider(Rect frame) : Control(frame) {}

Slider::Slider(const Coder& coder) : Control(coder) {}

void Slider::setDoubleValue(double value) {
    displayMayHaveChanged();
    Control::setDoubleValue(
        std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_)));
}

void Slider::keyDown(const Event& event) {
    namespace keys = events::keys;
    const bool plain =
        (event.modifierFlags() & (modifiers::command | modifiers::control | modifiers::option)) == 0;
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

void Slider::userSetValue(double value) {
    if (!isEnabled()) {
        return;
    }
    setDoubleValue(value);
    sendAction();
}

}  // namespace platform::ui
