/*
 * Makes the post-onboarding window around a given view controller and passes it to the base window
 * controller, which is constructed with the finished window.
 */
#include "Application/PostOnboarding/PostOnboardingWindowController.h"

#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using namespace platform::ui;

namespace {

// Called from the constructor's initialiser list, before the base exists, so it is a free function
// that gets what it needs as an argument.
std::shared_ptr<Window> makeWindow(const std::shared_ptr<PostOnboardingViewController>& controller) {
    auto window = Window::withContentViewController(controller);
    window->setCollectionBehavior(collection::canJoinAllSpaces);
    window->setStyleMask(style::titled);
    // The level is looked up by key, so no number is fixed here.
    window->setLevel(
        platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    window->setTitle(PostOnboardingWindowController::windowTitle);
    return window;
}

}  // namespace

PostOnboardingWindowController::PostOnboardingWindowController(
    std::shared_ptr<PostOnboardingViewController> postOnboardingViewController)
    : WindowController(makeWindow(postOnboardingViewController)) {}

PostOnboardingWindowController::PostOnboardingWindowController(const Coder& coder) : WindowController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

}  // namespace velmar
