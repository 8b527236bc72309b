/*
 * Adds a live target title to the shared lesson behaviour, held by a subscription that ends with
 * the controller.
 */
#pragma once

#include <memory>
#include <optional>

#include "Application/Tutorial/Stages/CommandTab/TapTabLessonStage.h"
#include "Application/Tutorial/View/Stages/CommandTab/LessonViewController.h"
#include "Platform/UI/Resources/Outlet.h"
#include "Platform/UI/Text/TextField.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// "Keep holding ⌘ and tap Tab until … is highlighted", with the lesson's target title.
class TapTabViewController final : public LessonViewController {
public:
    static constexpr const char* nibName = "TapTabViewController";
    // The base is initialised first, so it gets a copy of stage; moving it there would leave
    // tapTabStage_ null.
    TapTabViewController(std::shared_ptr<TapTabLessonStage> stage,
                         std::shared_ptr<OnboardingWindowMover> windowMover)
        : LessonViewController(nibName, stage, std::move(windowMover)), tapTabStage_(std::move(stage)) {}

    void viewDidLoad() override;

    platform::ui::Outlet<platform::ui::TextField> searchTargetTextField{this, "searchTargetTextField"};

private:
    // The same object as the base's stage, kept under its own type for titleDriver().
    std::shared_ptr<TapTabLessonStage> tapTabStage_;
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
