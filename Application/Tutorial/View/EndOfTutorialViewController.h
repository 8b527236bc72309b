#pragma once

#include <memory>
#include <optional>

#include "Application/Onboarding/OnboardingWindowMover.h"
#include "Application/Tutorial/Stages/EndOfTutorialStage.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The end page of a completed or abandoned tutorial: its text, the install choice, and the start
// button that applies it and closes the tutorial window. When it appears the window moves to the
// centre and gains a title bar: "Tutorial complete!" or "Let Velmar help you whenever".
class EndOfTutorialViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "EndOfTutorialViewController";
    static constexpr const char* completeTitle = "Tutorial complete!";
    static constexpr const char* abandonTitle = "Let Velmar help you whenever";

    EndOfTutorialViewController(std::shared_ptr<EndOfTutorialStage> stage,
                                std::shared_ptr<OnboardingWindowMover> windowMover,
                                std::shared_ptr<logging::Logger> log);
    // Made only in code.
    explicit EndOfTutorialViewController(const platform::ui::Coder& coder);

    void viewDidLoad() override;
    void viewDidAppear() override;

    const std::shared_ptr<EndOfTutorialStage> stage;
    const std::shared_ptr<OnboardingWindowMover> windowMover;
    const std::shared_ptr<logging::Logger> log;
    platform::ui::Outlet<platform::ui::TextField> mainTextField{this, "mainTextField"};
    platform::ui::Outlet<platform::ui::Button> intallAndStartAtLoginCheckbox{this,
                                                                             "intallAndStartAtLoginCheckbox"};
    platform::ui::Outlet<platform::ui::Button> startAtLoginCheckbox{this, "startAtLoginCheckbox"};
    platform::ui::Outlet<platform::ui::Button> startButton{this, "startButton"};

private:
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
