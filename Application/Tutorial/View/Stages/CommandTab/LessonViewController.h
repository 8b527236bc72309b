#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingWindowMover.h"
#include "Application/Tutorial/BaseTutorialStage.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// What the three command-tab lesson views share: their stage, the tutorial's mover, and moving the
// tutorial window to the top-right corner, out of the switcher's way, when the view appears.
class LessonViewController : public platform::ui::ViewController {
public:
    LessonViewController(std::string nibName,
                         TutorialStageRef stage,
                         std::shared_ptr<OnboardingWindowMover> windowMover)
        : ViewController(std::move(nibName)), stage(std::move(stage)), windowMover(std::move(windowMover)) {}
    // Made only in code.
    explicit LessonViewController(const platform::ui::Coder& coder);

    void viewDidAppear() override {
        ViewController::viewDidAppear();
        windowMover->moveToTopRightCorner();
    }

    const TutorialStageRef stage;
    const std::shared_ptr<OnboardingWindowMover> windowMover;
};

}  // namespace velmar
