/*
 * Turns the first opening of a switcher other than a panel into the next stage, through one stream
 * built on first request.
 */
#include "Application/Tutorial/Stages/CommandTab/HoldModifierKeyLessonStage.h"

#include "Application/Tutorial/Stages/LessonSingle.h"

namespace velmar {

rx::Single<TutorialStageRef> HoldModifierKeyLessonStage::nextStage() {
    if (!nextStage_) {
        // The stream captures a copy of the factory and not this stage, so the cached stream never
        // keeps its owner alive.
        auto create = createNextStage;
        nextStage_ =
            lessonSingle(panelOpenObserver->observePanelOpen()
                             .filter([](const SwitcherOpenSubject::Options& options) {
                                 return !options.switcherType.isPanel();
                             })
                             .take(1)
                             .map([create](const SwitcherOpenSubject::Options&) { return create(); }));
    }
    return *nextStage_;
}

}  // namespace velmar
