#pragma once

#include <optional>

#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A slider between a minimum and a maximum value. userSetValue() is the user dragging the knob:
// the value is set (clamped) and the action sent.
//
// The mouse: a press gives the slider the keyboard; a press on the track moves the knob there, a
// press on the knob takes hold of it where it was pressed; dragging moves it along. A continuous
// slider sends its action at every move, another once when the button is released.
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
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;

    // The knob's radius: the track runs from one knob's width inside each end.
    static constexpr double knobRadius = 10;

private:
    // Where along the track a point of the window is (points from the track's start), and the
    // knob's place there.
    double trackPosition(const Event& event) const;
    double knobPosition() const;
    void moveKnobTo(double position);

    double minValue_ = 0;
    double maxValue_ = 100;
    bool continuous_ = false;
    int tickMarks_ = 0;
    // While the mouse holds the knob: how far from the knob's centre it took hold.
    std::optional<double> grip_;
};

}  // namespace platform::ui
