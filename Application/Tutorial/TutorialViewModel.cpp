/*
 * Builds the stage stream on first use and derives from it the two drivers the view binds to.
 */
#include "Application/Tutorial/TutorialViewModel.h"

#include "Application/Tutorial/TutorialStageAnalyticsEvent.h"
#include "Support/Rx/MainScheduler.h"

namespace velmar {

rx::Observable<TutorialStageRef> TutorialViewModel::stageObservable() {
    if (!stageObservable_) {
        // The subject carries streams of presses, not presses; only the latest stream sent counts.
        stageObservable_ = tutorialStageRunner.run(abandonSubject.asObservable().switchLatest());
    }
    return *stageObservable_;
}

rx::Driver<TutorialStageRef> TutorialViewModel::stage() {
    if (!stage_) {
        // The model stores the driver, so a strong pointer in the handler would keep the model
        // alive for good.
        std::weak_ptr<TutorialViewModel> weak = weak_from_this();
        TutorialStageRef fallback = endOfTutorialStageFactory->create();
        stage_ = stageObservable()
                     .doOnNext([weak](const TutorialStageRef& stage) {
                         if (auto model = weak.lock()) {
                             model->analyticsEventTracker->track(
                                 std::make_shared<TutorialStageAnalyticsEvent>(stage->analyticsName()));
                         }
                     })
                     .asDriver(fallback);
    }
    return *stage_;
}

// A failing stream hides the button, in step with the end page that stage() falls back to.
rx::Driver<bool> TutorialViewModel::abandonTutorialButtonHidden() {
    if (!abandonTutorialButtonHidden_) {
        abandonTutorialButtonHidden_ =
            stageObservable()
                .map([](const TutorialStageRef& stage) { return !stage->isAbandonable(); })
                .asDriver(true);
    }
    return *abandonTutorialButtonHidden_;
}

}  // namespace velmar
