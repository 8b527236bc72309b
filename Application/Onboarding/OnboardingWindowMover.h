#pragma once

#include <memory>

namespace platform::ui {
class Window;
}

namespace velmar {

// Places one window on its screen, animated and keeping its size: in the top-right corner (20
// points from the right edge, 30 from the top of the screen's full frame), out of the user's way,
// or in the centre. Without a window, or with a window on no screen, it does nothing.
class OnboardingWindowMover {
public:
    void moveToTopRightCorner();
    void moveToCenter();

    std::weak_ptr<platform::ui::Window> window;
};

}  // namespace velmar
