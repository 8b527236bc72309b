#pragma once

#include <optional>

#include "Platform/Graphics/Bitmap.h"
#include "Platform/Screen/Screen.h"

namespace velmar {

// The picture of a screen's desktop background. The switcher view holds one; nothing calls it today.
class GetsDesktopBackgroundForScreen {
public:
    virtual ~GetsDesktopBackgroundForScreen() = default;
    virtual std::optional<platform::Bitmap> desktopBackground(const platform::screen::Screen& screen) = 0;
};

}  // namespace velmar
