#pragma once

#include "Application/Switcher/MixedList/View/Immersive/ScreenRetriever.h"

namespace velmar {

// The first screen of the system's list whose frame holds the mouse pointer (a point on the left or
// bottom edge is inside, on the right or top edge outside); else the main screen; else, when the
// system has no main screen, the first screen of the list. Main thread.
class ScreenWithMouseRetriever final : public ScreenRetriever {
public:
    std::optional<platform::screen::Screen> getScreen() override;
};

}  // namespace velmar
