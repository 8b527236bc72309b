#pragma once

#include <optional>

#include "Platform/UI/Controls/Control.h"
#include "Platform/UI/Windows/DisplayGeneration.h"

// A scroller of a scroll view: a knob in a slot. Its width comes from scrollerWidth(), which a
// subclass may override (the platform's class operation); draw() draws the slot and the knob.
// The user drags its knob, or clicks in the slot beside the knob to move a page towards the
// click; the scroller tells its scroll view.
namespace platform::ui {

enum class ScrollerStyle { legacy = 0, overlay = 1 };
enum class ScrollerPart { noPart = 0, decrementPage = 1, knob = 2, incrementPage = 3, knobSlot = 6 };

class Scroller : public Control {
public:
    explicit Scroller(Rect frame = {});
    explicit Scroller(const Coder& coder);

    // 15 points for legacy scrollers, 11 for overlay ones (regular size).
    virtual double scrollerWidth(ControlSize controlSize, ScrollerStyle style) const;

    // The fraction of the content that is visible (0 to 1) and the scroll position (0 top, 1 end).
    double knobProportion() const { return knobProportion_; }
    void setKnobProportion(double proportion) {
        displayMayHaveChanged();
        knobProportion_ = proportion;
    }
    ScrollerStyle scrollerStyle() const { return style_; }
    void setScrollerStyle(ScrollerStyle style) {
        displayMayHaveChanged();
        style_ = style;
    }
    bool isVertical() const { return frame().height() >= frame().width(); }

    // The rectangle of a part in the scroller's coordinates.
    Rect rectForPart(ScrollerPart part) const;
    // The part at a point of the scroller's coordinates (the slot before or after the knob, the
    // knob, or none outside the scroller).
    ScrollerPart testPart(Point point) const;

    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;

    void draw(Rect dirtyRect) override;
    virtual void drawKnob();
    virtual void drawKnobSlot(Rect slotRect, bool highlight);

private:
    // Along the slot, from its start (the top of a vertical one).
    double positionAlong(Point point) const;

    double knobProportion_ = 1;
    // While the knob is dragged: how far along the knob it was taken.
    std::optional<double> grabbedAt_;
    ScrollerStyle style_ = ScrollerStyle::overlay;
};

}  // namespace platform::ui
