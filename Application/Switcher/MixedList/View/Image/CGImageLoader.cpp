#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"

#include <cmath>

#include "Platform/UI/Images/BitmapContext.h"
#include "Platform/UI/Images/GraphicsContext.h"

namespace velmar {

namespace {

// Larger pictures than this are no icon or preview the switcher would ever ask for.
constexpr double maximumPixels = 16384;

std::optional<int> wholePixels(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    double truncated = std::trunc(value);
    if (truncated < 1 || truncated > maximumPixels) {
        return std::nullopt;
    }
    return static_cast<int>(truncated);
}

}  // namespace

std::optional<platform::Bitmap> CGImageLoader::load(const std::shared_ptr<const platform::ui::Image>& nsImage,
                                                    platform::Rect rect) const {
    if (!nsImage) {
        return std::nullopt;
    }
    auto width = wholePixels(rect.size.width);
    auto height = wholePixels(rect.size.height);
    if (!width || !height) {
        return std::nullopt;
    }
    auto bitmap = platform::ui::BitmapContext::create(*width, *height, 16, 0, platform::ui::colorspace::sRGB,
                                                      platform::ui::bitmapinfo::alphaPremultipliedLast);
    if (!bitmap) {
        return std::nullopt;
    }
    // The context is not drawn into: it tells the image which size of bitmap to produce.
    platform::ui::GraphicsContext context(*bitmap, false);
    return nsImage->cgImage(rect, &context);
}

}  // namespace velmar
