#pragma once

#include <memory>
#include <string>

#include "Support/Rx/Single.h"

namespace velmar {

// One stage of the tutorial: a lesson or the end page. Stages are objects: the same instance goes
// to the analytics tracker, the view lookup and the stage's view.
class BaseTutorialStage {
public:
    virtual ~BaseTutorialStage() = default;

    // The analytics event sent when the stage starts.
    virtual std::string analyticsName() const = 0;
    // Whether the abandon button shows while the stage is current.
    virtual bool isAbandonable() const { return true; }
};

using TutorialStageRef = std::shared_ptr<BaseTutorialStage>;

// A lesson: once the user has done what it asks, `nextStage` succeeds with the stage that follows.
// Every read gives the same single, which watches the lesson once and keeps its result for every
// subscriber.
class TutorialStage : public BaseTutorialStage {
public:
    virtual rx::Single<TutorialStageRef> nextStage() = 0;
};

// The first stage of a tutorial.
class ProvidesInitialTutorialStage {
public:
    virtual ~ProvidesInitialTutorialStage() = default;
    virtual TutorialStageRef getInitialStage() = 0;
};

// A part of a tutorial: given the maker of the stage that follows it, its first stage.
class ProvidesIntermediateTutorialStage {
public:
    using StageMaker = std::function<TutorialStageRef()>;

    virtual ~ProvidesIntermediateTutorialStage() = default;
    virtual TutorialStageRef getStage(StageMaker next) = 0;
};

}  // namespace velmar
