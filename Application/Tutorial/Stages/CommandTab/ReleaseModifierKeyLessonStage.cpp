/*
 * Races two outcomes of the lesson and maps the first to the stage that follows it, through a
 * result built on first request and then kept.
 */
#include "Application/Tutorial/Stages/CommandTab/ReleaseModifierKeyLessonStage.h"

#include "Application/Tutorial/Stages/LessonSingle.h"

namespace velmar {

rx::Single<TutorialStageRef> ReleaseModifierKeyLessonStage::nextStage() {
    if (!nextStage_) {
        // The stage must already be owned by a shared_ptr here, or both handlers yield nothing. A
        // strong capture would form a cycle, as the stage stores the stream that holds the
        // handlers.
        std::weak_ptr<ReleaseModifierKeyLessonStage> weak = weak_from_this();
        // Each handler holds the stage weakly: one that fires after the stage is gone yields nothing.
        auto previousStage =
            itemWithoutTitleHighlightedObserver->observeHighlight(item->title())
                .flatMap([weak](const MixedListDataItemRef&) {
                    auto stage = weak.lock();
                    return stage ? rx::Observable<TutorialStageRef>::just(stage->getPreviousStage())
                                 : rx::Observable<TutorialStageRef>::empty();
                });
        auto successStage =
            itemWithTitleChosenObserver->observeChoice(item->title())
                .flatMap([weak](const MixedListDataItemRef& chosen) {
                    auto stage = weak.lock();
                    return stage ? rx::Observable<TutorialStageRef>::just(stage->getNextStage(chosen))
                                 : rx::Observable<TutorialStageRef>::empty();
                });
        // Only the branch that signals first is followed, so one lesson cannot lead both back and
        // on.
        nextStage_ = lessonSingle(previousStage.amb(successStage));
    }
    return *nextStage_;
}

}  // namespace velmar
