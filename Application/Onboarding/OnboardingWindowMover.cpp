#include "Application/Onboarding/OnboardingWindowMover.h"

#include "Platform/UI/Windows/Window.h"

namespace velmar {

void OnboardingWindowMover::moveToTopRightCorner() {
    auto target = window.lock();
    if (!target) {
        return;
    }
    auto screen = target->screen();
    if (!screen) {
        return;
    }
    const auto size = target->frame().size;
    const auto& frame = screen->frame;
    target->setFrame(platform::Rect(frame.maxX() - size.width - 20.0, frame.maxY() - size.height - 30.0,
                                    size.width, size.height),
                     true, true);
}

void OnboardingWindowMover::moveToCenter() {
    auto target = window.lock();
    if (!target) {
        return;
    }
    auto screen = target->screen();
    if (!screen) {
        return;
    }
    const auto size = target->frame().size;
    const auto& frame = screen->frame;
    target->setFrame(
        platform::Rect(frame.minX() + frame.size.width * 0.5 - size.width * 0.5,
                       frame.minY() + frame.size.height * 0.5 - size.height * 0.5, size.width, size.height),
        true, true);
}

}  // namespace velmar
