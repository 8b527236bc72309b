#pragma once

#include <memory>

#include "Application/DesktopBackground/GetsDesktopBackgroundForScreen.h"
#include "Application/DesktopBackground/GetsDesktopWindowForScreen.h"

namespace velmar {

// A screen's desktop background: the picture of the screen's desktop window, when one was found.
class GetsDesktopBackgroundForScreenImpl final : public GetsDesktopBackgroundForScreen {
public:
    explicit GetsDesktopBackgroundForScreenImpl(std::shared_ptr<GetsDesktopWindowForScreen> getsDesktopWindowForScreen)
        : getsDesktopWindowForScreen_(std::move(getsDesktopWindowForScreen)) {}

    std::optional<platform::Bitmap> desktopBackground(const platform::screen::Screen& screen) override;

private:
    const std::shared_ptr<GetsDesktopWindowForScreen> getsDesktopWindowForScreen_;
};

}  // namespace velmar
