#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Application/Tutorial/ProvidesInitialTutorialStage.h"
#include "Application/Tutorial/Stages/EndOfTutorialStage.h"
#include "Application/Tutorial/TutorialStageRunner.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Support/Rx/Driver.h"
#include "Support/Rx/PublishSubject.h"

namespace velmar {

// What the tutorial view binds to: the current stage (each tracked once as it passes; a failing
// stage stream shows the end page of a completed tutorial, untracked), and whether the abandon
// button is hidden. The view sends the abandon button's presses into `abandonSubject`.
class TutorialViewModel : public std::enable_shared_from_this<TutorialViewModel> {
public:
    TutorialViewModel(TutorialStageRunner tutorialStageRunner,
                      std::shared_ptr<EndOfTutorialStageFactory> endOfTutorialStageFactory,
                      std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker)
        : tutorialStageRunner(std::move(tutorialStageRunner)),
          endOfTutorialStageFactory(std::move(endOfTutorialStageFactory)),
          analyticsEventTracker(std::move(analyticsEventTracker)) {}

    rx::Driver<TutorialStageRef> stage();
    rx::Driver<bool> abandonTutorialButtonHidden();

    const TutorialStageRunner tutorialStageRunner;
    const std::shared_ptr<EndOfTutorialStageFactory> endOfTutorialStageFactory;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    rx::PublishSubject<rx::Observable<rx::Unit>> abandonSubject;

private:
    rx::Observable<TutorialStageRef> stageObservable();

    std::optional<rx::Observable<TutorialStageRef>> stageObservable_;
    std::optional<rx::Driver<TutorialStageRef>> stage_;
    std::optional<rx::Driver<bool>> abandonTutorialButtonHidden_;
};

// Makes the view model of one tutorial from its first stage.
struct TutorialViewModelFactory {
    std::shared_ptr<TutorialStageRunnerFactory> tutorialStageRunnerFactory;
    std::shared_ptr<EndOfTutorialStageFactory> endOfTutorialStageFactory;
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;

    std::shared_ptr<TutorialViewModel> create() const {
        TutorialStageRunner runner{
            tutorialStageRunnerFactory->providesInitialTutorialStage->getInitialStage(),
            tutorialStageRunnerFactory->abandonTutorialStageFactory};
        return std::make_shared<TutorialViewModel>(std::move(runner), endOfTutorialStageFactory,
                                                   analyticsEventTracker);
    }
};

}  // namespace velmar
