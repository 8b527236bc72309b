#pragma once

#include <memory>

#include "Application/Switcher/MixedList/PanelOpenObserver.h"
#include "Application/Tutorial/ProvidesIntermediateTutorialStage.h"
#include "Application/Tutorial/Stages/CommandTab/ReleaseModifierKeyLessonStage.h"
#include "Application/Tutorial/Stages/CommandTab/TapTabLessonStage.h"

namespace velmar {

// The command-tab part of the tutorial: hold the modifier, tap Tab to the named item, release on
// it, then the stage that follows the part. A miss in the release lesson goes back to a new tap-Tab
// lesson with a newly drawn title. Every stage is made when the one before it completes.
class CommandTabFirstTutorialStageProvider final : public ProvidesIntermediateTutorialStage {
public:
    CommandTabFirstTutorialStageProvider(
        std::shared_ptr<PanelOpenObserver> panelOpenObserver,
        std::shared_ptr<TapTabLessonStageFactory> tapTabLessonStageFactory,
        std::shared_ptr<ReleaseModifierKeyLessonStageFactory> releaseModifierKeyLessonStageFactory)
        : panelOpenObserver(std::move(panelOpenObserver)),
          tapTabLessonStageFactory(std::move(tapTabLessonStageFactory)),
          releaseModifierKeyLessonStageFactory(std::move(releaseModifierKeyLessonStageFactory)) {}

    TutorialStageRef getStage(StageMaker next) override;

    const std::shared_ptr<PanelOpenObserver> panelOpenObserver;
    const std::shared_ptr<TapTabLessonStageFactory> tapTabLessonStageFactory;
    const std::shared_ptr<ReleaseModifierKeyLessonStageFactory> releaseModifierKeyLessonStageFactory;
};

}  // namespace velmar
