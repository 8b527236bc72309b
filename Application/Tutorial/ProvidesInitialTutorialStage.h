#pragma once

#include "Application/Tutorial/BaseTutorialStage.h"

namespace velmar {

// The first stage of a tutorial.
class ProvidesInitialTutorialStage {
public:
    virtual ~ProvidesInitialTutorialStage() = default;
    virtual TutorialStageRef getInitialStage() = 0;
};

}  // namespace velmar
