/*
 * Fills the knob's rectangle with 30% black in the current graphics context; without a context,
 * nothing is drawn.
 */
#include "Application/Switcher/MixedList/View/PanelScroller.h"

#include "Platform/UI/Images/GraphicsContext.h"

namespace velmar {

void PanelScroller::draw(platform::Rect) {
    drawKnob();
}

void PanelScroller::drawKnob() {
    if (auto* context = platform::ui::GraphicsContext::current()) {
        context->setFillColor(platform::Color::black().withAlphaComponent(0.3));
        context->fillRect(rectForPart(platform::ui::ScrollerPart::knob));
    }
}

}  // namespace velmar
