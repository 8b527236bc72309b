#pragma once

#include <functional>
#include <memory>

#include "Application/Tutorial/ProvidesInitialTutorialStage.h"
#include "Application/Tutorial/TutorialStage.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// The single's value; then, while `expandFunc` gives a single for the latest value, what expanding
// that single yields; the stream completes when it gives none. An error of any single ends it.
rx::Observable<TutorialStageRef> expand(
    const rx::Single<TutorialStageRef>& single,
    std::function<std::optional<rx::Single<TutorialStageRef>>(const TutorialStageRef&)> expandFunc);

// Turns the tutorial's first stage into the stream of its stages: each lesson's next stage as soon
// as it is done (the lesson is watched from the moment its stage is yielded), and an abandon stage
// for every press of the abandon button. An abandon ends the lesson chain: the lesson then current
// is watched no longer, so nothing of a tutorial the user left comes back later. The stream is
// shared without replay.
struct TutorialStageRunner {
    TutorialStageRef initialStage;
    std::function<TutorialStageRef()> abandonStageFactory;

    rx::Observable<TutorialStageRef> run(const rx::Observable<rx::Unit>& abandon) const;
};

// What a tutorial's runner is made from: the provider of its first stage and the maker of its
// abandon stage.
struct TutorialStageRunnerFactory {
    std::shared_ptr<ProvidesInitialTutorialStage> providesInitialTutorialStage;
    std::function<TutorialStageRef()> abandonTutorialStageFactory;
};

}  // namespace velmar
