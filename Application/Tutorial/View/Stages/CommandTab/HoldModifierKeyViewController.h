#pragma once

#include <memory>
#include <optional>

#include "Application/Tutorial/Stages/CommandTab/HoldModifierKeyLessonStage.h"
#include "Application/Tutorial/View/Stages/CommandTab/LessonViewController.h"

namespace velmar {

// "Hold ⌘ and press Tab": all it shows comes from its nib.
class HoldModifierKeyViewController final : public LessonViewController {
public:
    static constexpr const char* nibName = "HoldModifierKeyViewController";
    HoldModifierKeyViewController(std::shared_ptr<HoldModifierKeyLessonStage> stage,
                                  std::shared_ptr<OnboardingWindowMover> windowMover)
        : LessonViewController(nibName, std::move(stage), std::move(windowMover)) {}
};

}  // namespace velmar
