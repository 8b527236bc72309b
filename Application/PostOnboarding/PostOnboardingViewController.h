#pragma once

#include <memory>
#include <optional>

#include "Application/PostOnboarding/PostOnboardingViewModel.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The post-onboarding page: the styled text, the one visible checkbox and the start button, which
// applies the choice through the model and closes the window.
class PostOnboardingViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "PostOnboardingViewController";

    explicit PostOnboardingViewController(std::shared_ptr<PostOnboardingViewModel> viewModel);
    // Made only in code.
    explicit PostOnboardingViewController(const platform::ui::Coder& coder);

    void viewDidLoad() override;

    const std::shared_ptr<PostOnboardingViewModel> viewModel;
    platform::ui::Outlet<platform::ui::TextField> mainTextField{this, "mainTextField"};
    platform::ui::Outlet<platform::ui::Button> intallAndStartAtLoginCheckbox{this,
                                                                             "intallAndStartAtLoginCheckbox"};
    platform::ui::Outlet<platform::ui::Button> startAtLoginCheckbox{this, "startAtLoginCheckbox"};
    platform::ui::Outlet<platform::ui::Button> startButton{this, "startButton"};

private:
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
