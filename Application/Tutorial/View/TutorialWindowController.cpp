/*
 * Creates the tutorial window around its content controller, sets its look and level, and hands it
 * to the mover. All of this happens before the base class is constructed, since the base takes the
 * finished window.
 */
#include "Application/Tutorial/View/TutorialWindowController.h"

#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using namespace platform::ui;

namespace {

std::shared_ptr<Window> makeWindow(const std::shared_ptr<TutorialViewController>& controller,
                                   const std::shared_ptr<OnboardingWindowMover>& mover) {
    auto window = Window::withContentViewController(controller);
    if (!window) {
        base::stopOnBrokenInvariant("the tutorial window could not be made");
    }
    window->setCollectionBehavior(collection::canJoinAllSpaces);
    // The clear window lets the rounded corners of the content view's white layer show.
    window->setOpaque(false);
    window->setBackgroundColor(platform::Color::clear());
    window->setStyleMask(style::borderless);
    window->setLevel(
        platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::cursor));
    // The pages move the window through this mover when they appear, so it needs the window before
    // the first one is shown.
    mover->window = window;
    return window;
}

}  // namespace

TutorialWindowController::TutorialWindowController(
    std::shared_ptr<TutorialViewController> tutorialViewController,
    std::shared_ptr<OnboardingWindowMover> onboardingWindowMover)
    : WindowController(makeWindow(tutorialViewController, onboardingWindowMover)) {}

TutorialWindowController::TutorialWindowController(const Coder& coder) : WindowController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

}  // namespace velmar
