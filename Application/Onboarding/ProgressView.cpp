/*
 * Draws the progress header from its current model, with one row per step and every position
 * derived from the view's height. The intrinsic height allows 32 for each step plus one more, and
 * drawing divides the actual height by the same count, so rows are 32 apart at the intrinsic size
 * and spread evenly in a taller view.
 */
#include "Application/Onboarding/ProgressView.h"

#include "Platform/Foundation/AttributedString.h"
#include "Platform/UI/Images/BezierPath.h"
#include "Platform/UI/Images/GraphicsContext.h"

namespace velmar {

using platform::Rect;
namespace ui = platform::ui;

ProgressView::ProgressView(Rect frame) : View(frame) {}

ProgressView::ProgressView(const ui::Coder& coder) : View(coder) {}

// Three steps give (3 + 1) * 32 = 128; an empty model gives 32, the same as no model.
platform::Size ProgressView::intrinsicContentSize() const {
    const double steps = progressModel_ ? static_cast<double>(progressModel_->progressItems.size()) : 0.0;
    return {View::noIntrinsicMetric, progressModel_ ? (steps + 1.0) * 32.0 : 32.0};
}

void ProgressView::draw(Rect) {
    auto* context = ui::GraphicsContext::current();
    if (!progressModel_ || !context) {
        return;
    }
    const auto& items = progressModel_->progressItems;
    const double n = static_cast<double>(items.size());
    const double c = progressModel_->completed;
    // The extra one leaves room at both ends and keeps the division valid for an empty model.
    const double step = bounds().size.height / (n + 1.0);

    // The bars lie under the circles, so they are drawn first.
    context->setFillColor(completedConnectionColor);
    context->fillRect(Rect(8.0, c * step, 4.0, (c - 1.0) * step));
    context->setFillColor(notCompletedConnectionColor);
    // Starts at the centre of the lowest circle. With three steps, one done and a step of 32, it
    // runs from 32 up to 96, the centre of the done circle.
    context->fillRect(Rect(8.0, step, 4.0, (n - c) * step));
    context->setStrokeColor(strokeColor);

    for (std::size_t index = 0; index < items.size(); ++index) {
        const double i = static_cast<double>(index);
        // The bottom edge of a circle of radius 8. With three steps 32 apart, the first centre is
        // at 96, so y is 88.
        const double y = (n - i) * step - 8.0;
        auto circle = ui::BezierPath::ovalInRect(Rect(2.0, y, 16.0, 16.0));
        platform::Color fill = notStartedColor;
        platform::Font font = notStartedFont;
        double lineWidth = 1.0;
        // When all steps are done no index equals c, so no circle is drawn as current.
        if (i < c) {
            fill = completedColor;
            font = completedFont;
        } else if (i == c) {
            fill = inProgressColor;
            font = inProgressFont;
            lineWidth = 1.5;
        }
        circle.setLineWidth(lineWidth);
        context->setFillColor(fill);
        circle.fill();
        circle.stroke();
        platform::TextAttributes attributes;
        attributes.font = font;
        context->drawText(platform::AttributedString(items[index]->name, attributes),
                          platform::Point{24.0, y});
    }
}

}  // namespace velmar
