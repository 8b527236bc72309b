#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingWindowMover.h"
#include "Application/Tutorial/View/TutorialViewController.h"
#include "Platform/UI/Windows/WindowController.h"

namespace velmar {

// The tutorial window: borderless and clear, on every desktop space, at the cursor level, above
// the switcher and every ordinary window, so that the lessons stay in sight while the user works
// the switcher. The window is given to the tutorial's mover.
class TutorialWindowController final : public platform::ui::WindowController {
public:
    TutorialWindowController(std::shared_ptr<TutorialViewController> tutorialViewController,
                             std::shared_ptr<OnboardingWindowMover> onboardingWindowMover);
    // Made only in code.
    explicit TutorialWindowController(const platform::ui::Coder& coder);
};

}  // namespace velmar
