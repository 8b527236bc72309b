#include "Application/Switcher/MixedList/View/Immersive/ScreenWithMouseRetriever.h"

namespace velmar {

std::optional<platform::screen::Screen> ScreenWithMouseRetriever::getScreen() {
    auto screens = platform::screen::screens();
    for (const auto& screen : screens) {
        // The pointer is read again for each screen, as it may move meanwhile.
        if (screen.frame.contains(platform::screen::mouseLocation())) {
            return screen;
        }
    }
    if (auto main = platform::screen::mainScreen()) {
        return main;
    }
    if (!screens.empty()) {
        return screens.front();
    }
    return std::nullopt;
}

}  // namespace velmar
