#pragma once

#include "Platform/UI/Views/Scroller.h"

namespace velmar {

// A thin scroller, 4 points wide whatever the size or style, that draws only a translucent black
// knob. Interface files name it as a scroll view's scroller.
class PanelScroller : public platform::ui::Scroller {
public:
    using Scroller::Scroller;

    double scrollerWidth(platform::ui::ControlSize, platform::ui::ScrollerStyle) const override { return 4.0; }
    void draw(platform::Rect dirtyRect) override;
    void drawKnob() override;
};

}  // namespace velmar
