#pragma once

#include <memory>
#include <optional>

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Geometry.h"
#include "Platform/UI/Images/Image.h"

namespace velmar {

// Renders an image into a bitmap of a rectangle's width and height in pixels (sRGB, 16 bits per
// component, premultiplied alpha last, antialiasing on, high interpolation). Keeps no state, so any
// thread may call it.
class CGImageLoader {
public:
    // Nothing when there is no image, no bitmap context (a width or height below one pixel, or not a
    // finite number that fits a whole number of pixels), or the image yields no bitmap.
    std::optional<platform::Bitmap> load(const std::shared_ptr<const platform::ui::Image>& nsImage,
                                         platform::Rect rect) const;
};

}  // namespace velmar
