/*
 * Turns a screen into the picture of its desktop window, giving nothing when the lookup knows no
 * window for it.
 */
#include "Application/DesktopBackground/GetsDesktopBackgroundForScreenImpl.h"

#include "Platform/WindowServer/WindowList.h"

namespace velmar {

std::optional<platform::Bitmap> GetsDesktopBackgroundForScreenImpl::desktopBackground(
    const platform::screen::Screen& screen) {
    auto window = getsDesktopWindowForScreen_->desktopWindow(screen);
    if (!window) {
        return std::nullopt;
    }
    // No rectangle is given, so the picture takes its extent from the window itself, without the
    // framing around it.
    return platform::windowserver::createImage(std::nullopt, platform::windowserver::optionIncludingWindow, *window,
                                               platform::windowserver::imageBoundsIgnoreFraming);
}

}  // namespace velmar
