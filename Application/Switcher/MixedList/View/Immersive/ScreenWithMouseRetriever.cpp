#include "Application/Switcher/MixedList/View/Immersive/ScreenWithMouseRetriever.h"

namespace velmar {

std::optional<platform::screen::Screen> ScreenWithMouseRetriever::getScreen() {
    auto screens = platform::screen::screens();
    if (screens.size() == 1) {
        // The one screen is the answer wherever the pointer is (it is also the main screen): asking
        // the window server where the pointer is would only delay the switcher's showing.
        return screens.front();
    }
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
