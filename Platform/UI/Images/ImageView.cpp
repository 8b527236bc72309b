/*
 * Works out where an image lands in the view's bounds from its size in points and the scaling
 * rule.
 */
#include "Platform/UI/Images/ImageView.h"

#include <algorithm>

#include "Platform/UI/Images/Image.h"

namespace platform::ui {

ImageView::ImageView(Rect frame) : Control(frame) {}

ImageView::ImageView(const Coder& coder) : Control(coder) {}

Rect ImageView::imageRect() const {
    if (!image_) {
        return Rect();
    }
    // May read a referenced file when no size was set.
    Size size = image_->size();
    Rect area = bounds();
    if (size.width <= 0 || size.height <= 0) {
        return Rect();
    }
    double scale = 1;
    switch (scaling_) {
        case ImageScaling::axesIndependently:
            return area;
        case ImageScaling::none:
            break;
        case ImageScaling::proportionallyDown:
            // The cap of 1.0 prevents enlarging. A 100 × 50 image in 40 × 40 bounds takes min(1,
            // 0.4, 0.8) = 0.4 and is drawn 40 × 20.
            scale = std::min({1.0, area.width() / size.width, area.height() / size.height});
            break;
        case ImageScaling::proportionallyUpOrDown:
            scale = std::min(area.width() / size.width, area.height() / size.height);
            break;
    }
    double w = size.width * scale, h = size.height * scale;
    return Rect(area.midX() - w / 2, area.midY() - h / 2, w, h);
}

}  // namespace platform::ui
