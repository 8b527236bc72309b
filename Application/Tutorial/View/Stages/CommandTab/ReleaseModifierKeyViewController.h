/*
 * Ties the last lesson's stage to its nib and leaves the window placement to the base class.
 */
#pragma once

#include <memory>
#include <optional>

#include "Application/Tutorial/Stages/CommandTab/ReleaseModifierKeyLessonStage.h"
#include "Application/Tutorial/View/Stages/CommandTab/LessonViewController.h"

namespace velmar {

// "Release ⌘ to switch": all it shows comes from its nib.
class ReleaseModifierKeyViewController final : public LessonViewController {
public:
    // Used both to register the nib and to load it, so the two cannot drift apart.
    static constexpr const char* nibName = "ReleaseModifierKeyViewController";
    ReleaseModifierKeyViewController(std::shared_ptr<ReleaseModifierKeyLessonStage> stage,
                                     std::shared_ptr<OnboardingWindowMover> windowMover)
        : LessonViewController(nibName, std::move(stage), std::move(windowMover)) {}
};

}  // namespace velmar
