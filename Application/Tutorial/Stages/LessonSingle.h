#pragma once

#include "Application/Tutorial/BaseTutorialStage.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/Single.h"

namespace velmar {

// A lesson's next stage from the stream of what qualifies: the first event only, watched once
// however many subscribe, and kept for every later subscriber.
inline rx::Single<TutorialStageRef> lessonSingle(const rx::Observable<TutorialStageRef>& qualifying) {
    return qualifying.take(1).share(1, rx::SubjectLifetimeScope::forever).asSingle();
}

}  // namespace velmar
