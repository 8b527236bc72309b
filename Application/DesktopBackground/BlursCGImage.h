#pragma once

#include "Platform/Graphics/Bitmap.h"

namespace velmar {

// Blurs a picture. The switcher view holds one; nothing calls it today.
class BlursCGImage {
public:
    virtual ~BlursCGImage() = default;
    virtual platform::Bitmap blur(const platform::Bitmap& image, double radius) = 0;
};

}  // namespace velmar
