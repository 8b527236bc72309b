#pragma once

#include <functional>

#include "Application/Tutorial/BaseTutorialStage.h"

namespace velmar {

// A part of a tutorial: given the maker of the stage that follows it, its first stage.
class ProvidesIntermediateTutorialStage {
public:
    using StageMaker = std::function<TutorialStageRef()>;

    virtual ~ProvidesIntermediateTutorialStage() = default;
    virtual TutorialStageRef getStage(StageMaker next) = 0;
};

}  // namespace velmar
