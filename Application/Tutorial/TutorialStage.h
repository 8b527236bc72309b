#pragma once

#include "Application/Tutorial/BaseTutorialStage.h"
#include "Support/Rx/Single.h"

namespace velmar {

// A lesson: once the user has done what it asks, `nextStage` succeeds with the stage that follows.
// Every read gives the same single, which watches the lesson once and keeps its result for every
// subscriber.
class TutorialStage : public BaseTutorialStage {
public:
    virtual rx::Single<TutorialStageRef> nextStage() = 0;
};

}  // namespace velmar
