/*
 * Keeps a control's value twice, as attributed text and as a number, with each setter here
 * refreshing both, and passes the control's action to the application with the control as sender.
 */
#include "Platform/UI/Controls/Control.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

namespace platform::ui {

Control::Control(Rect frame) : View(frame) {}

Control::Control(const Coder& coder) : View(coder) {}

std::string Control::stringValue() const {
    return value_.string();
}

void Control::setStringValue(std::string value) {
    displayMayHaveChanged();
    // Only a leading number counts: "12 pt" gives 12 and "abc" gives 0.
    doubleValue_ = std::strtod(value.c_str(), nullptr);
    value_ = AttributedString(value);
}

AttributedString Control::attributedStringValue() const {
    return value_;
}

void Control::setAttributedStringValue(AttributedString value) {
    displayMayHaveChanged();
    // The number must be read before the text is moved away on the next line.
    doubleValue_ = std::strtod(value.string().c_str(), nullptr);
    value_ = std::move(value);
}

void Control::setDoubleValue(double value) {
    displayMayHaveChanged();
    doubleValue_ = value;
    char text[64];
    // %g keeps six significant digits: 1234567 becomes the text "1.23457e+06", while doubleValue_
    // keeps the full number.
    std::snprintf(text, sizeof text, "%g", value);
    value_ = AttributedString(text);
}

bool Control::sendAction() {
    // target() is null once the target has died, which then counts as having none.
    return sendAction(action_, target());
}

bool Control::sendAction(const Selector& action, const std::shared_ptr<Object>& target) {
    if (!enabled_ || action.empty()) {
        return false;
    }
    return Application::shared()->sendAction(action, target, shared_from_this());
}

void Control::performClick() {
    displayMayHaveChanged();
    sendAction();
}

}  // namespace platform::ui
