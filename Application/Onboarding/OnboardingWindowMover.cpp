#include "Application/Onboarding/OnboardingWindowMover.h"

#include <functional>

#include "Platform/UI/Windows/Window.h"

namespace velmar {

namespace {

// Moves the window, animated and keeping its size, to the frame `place` gives for its size on its
// screen's full frame; nothing without a window or a screen.
void onboardingWindowMoverPlace(
    const std::weak_ptr<platform::ui::Window>& window,
    const std::function<platform::Rect(const platform::Rect& screenFrame, const platform::Size& size)>& place) {
    auto target = window.lock();
    if (!target) {
        return;
    }
    auto screen = target->screen();
    if (!screen) {
        return;
    }
    target->setFrame(place(screen->frame, target->frame().size), true, true);
}

}  // namespace

void OnboardingWindowMover::moveToTopRightCorner() {
    onboardingWindowMoverPlace(window, [](const platform::Rect& frame, const platform::Size& size) {
        return platform::Rect(frame.maxX() - size.width - 20.0, frame.maxY() - size.height - 30.0, size.width,
                              size.height);
    });
}

void OnboardingWindowMover::moveToCenter() {
    onboardingWindowMoverPlace(window, [](const platform::Rect& frame, const platform::Size& size) {
        return platform::Rect(frame.minX() + frame.size.width * 0.5 - size.width * 0.5,
                              frame.minY() + frame.size.height * 0.5 - size.height * 0.5, size.width, size.height);
    });
}

}  // namespace velmar
