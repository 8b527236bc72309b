#pragma once

#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A slider between a minimum and a maximum value. userSetValue() is the user dragging the knob:
// the value is set (clamped) and the action sent.
namespace platform::ui {

class Slider : public Control {
public:
    explicit Slider(Rect frame = {});
    explicit Slider(const Coder& coder);

    double minValue() const { return minValue_; }
    void setMinValue(double value) {
        displayMayHaveChanged();
        minValue_ = value;
    }
    double maxValue() const { return maxValue_; }
    void setMaxValue(double value) {
        displayMayHaveChanged();
        maxValue_ = value;
    }
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool continuous) {
        displayMayHaveChanged();
        continuous_ = continuous;
    }
    int numberOfTickMarks() const { return tickMarks_; }
    void setNumberOfTickMarks(int count) {
        displayMayHaveChanged();
        tickMarks_ = count;
    }
    bool isVertical() const { return frame().height() > frame().width(); }

    // Clamped to the range.
    void setDoubleValue(double value) override;
    void userSetValue(double value);

    // An enabled slider is in its window's key-view loop (see Button).
    bool canBecomeKeyView() const override { return isEnabled(); }
    // On the focused slider, Left and Down move the knob a twentieth of the range down, Right and
    // Up as much up (as the user).
    void keyDown(const Event& event) override;

private:
    double minValue_ = 0;
    double maxValue_ = 100;
    bool continuous_ = false;
    int tickMarks_ = 0;
};

}  // namespace platform::ui
