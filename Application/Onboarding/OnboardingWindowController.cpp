/*
 * Builds the onboarding window and ties it to the objects that act on it. make() creates and sets
 * up the window, hands it to the mover, then wraps everything in a shared controller that the
 * result listener can reach. The controller owns its collaborators, while the mover and the
 * listener point back weakly, so no ownership cycle arises.
 */
#include "Application/Onboarding/OnboardingWindowController.h"

#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using namespace platform::ui;

// Defined only here, so other sources see an incomplete type and cannot call the public
// constructor that std::make_shared needs.
struct OnboardingWindowController::Parts {
    std::shared_ptr<OnboardingViewController> viewController;
    std::shared_ptr<OnboardingWindowDelegate> delegate;
    std::shared_ptr<OnboardingWindowMover> mover;
    std::shared_ptr<TrackerStartingOnboardingResultListener> resultListener;
    std::shared_ptr<platform::ui::Window> window;
};

std::shared_ptr<OnboardingWindowController> OnboardingWindowController::make(
    std::shared_ptr<OnboardingViewController> onboardingViewController,
    std::shared_ptr<OnboardingWindowDelegate> onboardingWindowDelegate,
    std::shared_ptr<OnboardingWindowMover> onboardingWindowMover,
    std::shared_ptr<TrackerStartingOnboardingResultListener> onboardingResultListener) {
    auto window = platform::ui::Window::withContentViewController(onboardingViewController);
    if (!window) {
        base::stopOnBrokenInvariant("the onboarding window could not be made");
    }
    window->setTitle(windowTitle);
    window->setDelegate(onboardingWindowDelegate);
    window->setLevel(
        platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    window->setCollectionBehavior(collection::canJoinAllSpaces);
    window->setStyleMask(style::titled | style::closable);
    // Set before the Parts are built, because building them moves the mover out of this parameter
    // and leaves it null.
    onboardingWindowMover->window = window;
    auto controller = std::make_shared<OnboardingWindowController>(
        Parts{std::move(onboardingViewController), std::move(onboardingWindowDelegate),
              std::move(onboardingWindowMover), std::move(onboardingResultListener), window});
    // This has to wait until make_shared has returned, as no shared pointer to the controller
    // exists inside its constructor.
    controller->onboardingResultListener->windowController = controller;
    return controller;
}

// The base class is initialised first and copies parts.window; the members then take the rest by
// move.
OnboardingWindowController::OnboardingWindowController(Parts parts)
    : WindowController(parts.window),
      onboardingViewController(std::move(parts.viewController)),
      onboardingWindowDelegate(std::move(parts.delegate)),
      onboardingWindowMover(std::move(parts.mover)),
      onboardingResultListener(std::move(parts.resultListener)) {}

OnboardingWindowController::OnboardingWindowController(const Coder& coder) : WindowController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

}  // namespace velmar
