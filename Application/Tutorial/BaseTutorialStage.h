#pragma once

#include <memory>
#include <string>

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

}  // namespace velmar
