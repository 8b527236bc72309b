#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingWindowMover.h"
#include "Application/Tutorial/BaseTutorialStage.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// The view of a tutorial stage.
class GetsViewControllerForStage {
public:
    virtual ~GetsViewControllerForStage() = default;
    virtual std::shared_ptr<platform::ui::ViewController> getView(const TutorialStageRef& forStage) = 0;
};

// A new view for each stage by its kind, given the tutorial's one window mover; a stage of no known
// kind is logged and gets none.
class SwitchStatementViewControllerForStageGetter final : public GetsViewControllerForStage {
public:
    SwitchStatementViewControllerForStageGetter(std::shared_ptr<OnboardingWindowMover> windowMover,
                                                std::shared_ptr<logging::Logger> log)
        : windowMover(std::move(windowMover)), log(std::move(log)) {}

    std::shared_ptr<platform::ui::ViewController> getView(const TutorialStageRef& forStage) override;

    const std::shared_ptr<OnboardingWindowMover> windowMover;
    const std::shared_ptr<logging::Logger> log;
};

}  // namespace velmar
