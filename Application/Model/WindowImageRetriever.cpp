/*
 * Asks the window server for an image of a single window and passes it on unless it is unusable.
 */
#include "Application/Model/WindowImageRetriever.h"

#include "Platform/WindowServer/WindowList.h"

namespace velmar {

namespace windowserver = platform::windowserver;

std::optional<platform::Bitmap> WindowImageRetriever::captureImage(WindowID windowID) {
    std::optional<platform::Bitmap> image = windowserver::createImage(
        std::nullopt, windowserver::optionIncludingWindow, windowID, windowserver::imageBoundsIgnoreFraming);
    // Both sides must be 1 for a refusal: a 1-by-20 image is still returned.
    if (!image || (image->pixelsWide() == 1 && image->pixelsHigh() == 1)) {
        return std::nullopt;
    }
    return image;
}

}  // namespace velmar
