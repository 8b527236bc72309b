#include "Platform/UI/Controls/Slider.h"

#include <algorithm>

#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

Slider::Slider(Rect frame) : Control(frame) {}

Slider::Slider(const Coder& coder) : Control(coder) {}

void Slider::setDoubleValue(double value) {
    displayMayHaveChanged();
    Control::setDoubleValue(
        std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_)));
}

void Slider::userSetValue(double value) {
    if (!isEnabled()) {
        return;
    }
    setDoubleValue(value);
    sendAction();
}

}  // namespace platform::ui
