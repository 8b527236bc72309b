#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingViewController.h"
#include "Application/Onboarding/OnboardingWindowDelegate.h"
#include "Application/Onboarding/OnboardingWindowMover.h"
#include "Application/Onboarding/TrackerStartingOnboardingResultListener.h"
#include "Platform/UI/Windows/WindowController.h"

namespace velmar {

// The onboarding window: "Get started with Velmar", floating on every desktop space, titled and
// closable only. Its delegate ends the application when the user closes it. The window is given to
// the onboarding's mover, and this controller to the result listener, which closes it by code.
class OnboardingWindowController final : public platform::ui::WindowController {
public:
    static constexpr const char* windowTitle = "Get started with Velmar";

    // Use make(): the result listener holds the controller weakly, which needs it shared.
    static std::shared_ptr<OnboardingWindowController> make(
        std::shared_ptr<OnboardingViewController> onboardingViewController,
        std::shared_ptr<OnboardingWindowDelegate> onboardingWindowDelegate,
        std::shared_ptr<OnboardingWindowMover> onboardingWindowMover,
        std::shared_ptr<TrackerStartingOnboardingResultListener> onboardingResultListener);
    // Made only in code.
    explicit OnboardingWindowController(const platform::ui::Coder& coder);

    const std::shared_ptr<OnboardingViewController> onboardingViewController;
    const std::shared_ptr<OnboardingWindowDelegate> onboardingWindowDelegate;
    const std::shared_ptr<OnboardingWindowMover> onboardingWindowMover;
    const std::shared_ptr<TrackerStartingOnboardingResultListener> onboardingResultListener;

    struct Parts;
    explicit OnboardingWindowController(Parts parts);
};

}  // namespace velmar
