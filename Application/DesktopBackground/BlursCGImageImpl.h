#pragma once

#include "Application/DesktopBackground/BlursCGImage.h"

namespace velmar {

// A box blur of the given radius in pixels (a flat picture stays as it is).
class BlursCGImageImpl final : public BlursCGImage {
public:
    platform::Bitmap blur(const platform::Bitmap& image, double radius) override;
};

}  // namespace velmar
