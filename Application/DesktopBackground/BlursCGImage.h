#pragma once

#include "Platform/Graphics/Image.h"

namespace velmar {

// Blurs a picture. The switcher view holds one; nothing calls it today.
class BlursCGImage {
public:
    virtual ~BlursCGImage() = default;
    virtual platform::Image blur(const platform::Image& image, double radius) = 0;
};

}  // namespace velmar
