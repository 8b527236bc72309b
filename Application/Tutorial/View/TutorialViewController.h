#pragma once

#include <memory>
#include <optional>

#include "Application/Tutorial/GetsViewControllerForStage.h"
#include "Application/Tutorial/TutorialViewModel.h"
#include "Platform/UI/Controls/Button.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Windows/ViewController.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// The tutorial window's content: the current stage's view inside a fixed frame, and the abandon
// button, hidden while the stage cannot be abandoned.
class TutorialViewController final : public platform::ui::ViewController {
public:
    static constexpr const char* nibName = "TutorialViewController";

    TutorialViewController(std::shared_ptr<TutorialViewModelFactory> tutorialViewModelFactory,
                           std::shared_ptr<GetsViewControllerForStage> getsViewControllerForStage);
    // Made only in code.
    explicit TutorialViewController(const platform::ui::Coder& coder);

    void viewDidLoad() override;
    // Puts a child's view alone into the frame, pinned to its four edges.
    void bind(const std::shared_ptr<platform::ui::ViewController>& childViewController);

    const std::shared_ptr<TutorialViewModel> tutorialViewModel;
    const std::shared_ptr<GetsViewControllerForStage> getsViewControllerForStage;
    platform::ui::Outlet<platform::ui::View> bindableContentViewContainer{this,
                                                                          "bindableContentViewContainer"};
    platform::ui::Outlet<platform::ui::Button> abandonTutorialButton{this, "abandonTutorialButton"};

private:
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
