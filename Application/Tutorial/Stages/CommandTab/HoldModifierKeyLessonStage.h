#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Application/Switcher/MixedList/PanelOpenObserver.h"
#include "Application/Tutorial/TutorialStage.h"

namespace velmar {

// Hold the modifier and press the cycle key: done when a switcher opens that is not a panel (a
// cycle of either direction); then a new tap-Tab lesson follows.
class HoldModifierKeyLessonStage final : public TutorialStage {
public:
    HoldModifierKeyLessonStage(std::shared_ptr<PanelOpenObserver> panelOpenObserver,
                               std::function<TutorialStageRef()> createNextStage)
        : panelOpenObserver(std::move(panelOpenObserver)), createNextStage(std::move(createNextStage)) {}

    std::string analyticsName() const override { return "start_tutorial_stage_hold_modifier_key_lesson"; }
    rx::Single<TutorialStageRef> nextStage() override;

    const std::shared_ptr<PanelOpenObserver> panelOpenObserver;
    const std::function<TutorialStageRef()> createNextStage;

private:
    std::optional<rx::Single<TutorialStageRef>> nextStage_;
};

}  // namespace velmar
