/*
 * Links the command-tab lessons through callbacks: hold leads to tap-Tab, tap-Tab to release, and
 * release either back to tap-Tab or on to `next`. The two builder methods refer to each other, but
 * just inside lambdas, so making one stage does not recurse into the following ones.
 */
#include "Application/Tutorial/Stages/CommandTab/CommandTabFirstTutorialStageProvider.h"

#include "Application/Tutorial/Stages/CommandTab/HoldModifierKeyLessonStage.h"

namespace velmar {

namespace {

// The builders hold copies of the factories and of `next`, never the provider.
struct Builders {
    TapTabLessonStageFactory tapTab;
    ReleaseModifierKeyLessonStageFactory release;

    TutorialStageRef makeTapTabLessonStage(const ProvidesIntermediateTutorialStage::StageMaker& next) const {
        // The lambda outlives this call and perhaps the builder, so it takes a copy and not
        // `this`.
        auto self = *this;
        return std::make_shared<TapTabLessonStage>(
            tapTab.findSearchItemCandidate, tapTab.itemWithTitleHighlightedObserver,
            [self, next](const MixedListDataItemRef& item) {
                return self.makeReleaseModifierKeyLessonStage(item, next);
            });
    }

    TutorialStageRef makeReleaseModifierKeyLessonStage(
        const MixedListDataItemRef& item,
        const ProvidesIntermediateTutorialStage::StageMaker& next) const {
        auto self = *this;
        return release.create(
            item, [self, next] { return self.makeTapTabLessonStage(next); },
            [next](const MixedListDataItemRef&) { return next(); });
    }
};

}  // namespace

TutorialStageRef CommandTabFirstTutorialStageProvider::getStage(StageMaker next) {
    // Both factories are dereferenced and copied, so neither may be null.
    Builders builders{*tapTabLessonStageFactory, *releaseModifierKeyLessonStageFactory};
    return std::make_shared<HoldModifierKeyLessonStage>(
        panelOpenObserver, [builders, next] { return builders.makeTapTabLessonStage(next); });
}

}  // namespace velmar
