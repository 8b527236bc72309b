#pragma once

#include <optional>

#include "Application/Model/Window.h"
#include "Platform/Graphics/Bitmap.h"

namespace velmar {

// One picture of one window as the window server draws it, without its shadow.
class WindowImageRetriever {
public:
    virtual ~WindowImageRetriever() = default;

    // None when the window server gives no image, or a 1-by-1 image.
    virtual std::optional<platform::Bitmap> captureImage(WindowID windowID);
};

}  // namespace velmar
