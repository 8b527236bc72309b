// The tutorial's stage stream and view model over the real lessons: each stage tracked once, the
// abandon stage on every press, the end of a tutorial the user left, and the fallback end page.

#include <gtest/gtest.h>

#include "Application/Tutorial/OnboardingPreferencesTutorialStageProvider.h"
#include "Application/Tutorial/Stages/CommandTab/HoldModifierKeyLessonStage.h"
#include "Application/Tutorial/Testing/EndStageServices.h"
#include "Application/Tutorial/Testing/TutorialSwitcherEvents.h"
#include "Application/Tutorial/TutorialViewModel.h"
#include "Platform/UI/Testing/UIKitTest.h"

namespace velmar {
namespace {

// Holds a view model, the switcher events and end stage services it is built over, and a record of
// what its two drivers delivered.
class TutorialViewModelTest : public platform::ui::UIKitTest {
protected:
    // The default model suits most tests; one that needs another first stage calls makeModel again
    // before bind().
    TutorialViewModelTest() { makeModel(); }

    // Without a provider the model starts with the real lessons. The wiring matches the
    // assembly's: factory(true) makes both the end of the lessons and the fallback page,
    // factory(false) the abandon stage.
    void makeModel(std::shared_ptr<ProvidesInitialTutorialStage> provider = nullptr) {
        if (!provider) {
            provider = std::make_shared<OnboardingPreferencesTutorialStageProvider>(
                OnboardingPreferencesModel{}, events.provider(), services.factory(true));
        }
        auto abandon = services.factory(false);
        TutorialViewModelFactory factory{
            std::make_shared<TutorialStageRunnerFactory>(TutorialStageRunnerFactory{
                provider, [abandon]() -> TutorialStageRef { return abandon->create(); }}),
            services.factory(true), services.analytics};
        model = factory.create();
    }
    // Binds as the tutorial view does: the stages, then the button, then the presses.
    void bind() {
        // The order counts. This first subscription starts the shared stream, which yields the
        // first stage at once and does not replay it, so the button's driver below misses it. The
        // presses go last because the subject would drop a stream sent before anyone listens.
        model->stage()
            .drive([this](const TutorialStageRef& stage) { stages.push_back(stage); })
            .disposed(bag);
        model->abandonTutorialButtonHidden()
            .drive([this](bool hidden) { buttonHidden = hidden; })
            .disposed(bag);
        model->abandonSubject.onNext(presses.asObservable());
    }
    std::vector<std::string> tracked() { return services.analytics->names(); }

    testing::TutorialSwitcherEvents events;
    testing::EndStageServices services;
    std::shared_ptr<TutorialViewModel> model;
    rx::PublishSubject<rx::Unit> presses;
    std::vector<TutorialStageRef> stages;
    // Empty until the button's driver gives a value, which tells "not told yet" apart from "told
    // to show".
    std::optional<bool> buttonHidden;
    // Declared last and so destroyed first: the subscriptions end before the vector and the flag
    // they write to.
    rx::DisposeBag bag;
};

TEST_F(TutorialViewModelTest, TheFirstStageIsTheHoldLessonTrackedOnceAndLeavesTheButtonAlone) {
    bind();
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<HoldModifierKeyLessonStage>(stages[0]), nullptr);
    EXPECT_EQ(tracked(), (std::vector<std::string>{"start_tutorial_stage_hold_modifier_key_lesson"}));
    EXPECT_FALSE(buttonHidden.has_value()) << "the first stage reaches only the stage stream";
}

TEST_F(TutorialViewModelTest, TheLessonsLeadToTheCompleteEndPageEachStageTrackedOnce) {
    bind();
    // Inbox is the title the lesson asks for. Opening leads to the tap-Tab lesson, the highlight
    // of Notes changes nothing, and Inbox brings the release lesson. Notes then leads back, Inbox
    // forward again, and switching to Inbox ends the tutorial: six stages in all.
    events.load({events.window("Inbox"), events.window("Notes")});
    events.open();
    events.highlight(events.window("Notes"));
    events.highlight(events.window("Inbox"));
    events.highlight(events.window("Notes"));  // a miss: back to a new tap-Tab lesson
    events.highlight(events.window("Inbox"));
    events.switchTo(events.window("Inbox"));
    EXPECT_EQ(tracked(),
              (std::vector<std::string>{
                  "start_tutorial_stage_hold_modifier_key_lesson", "start_tutorial_stage_tap_tab_lesson",
                  "start_tutorial_stage_release_modifier_key_lesson", "start_tutorial_stage_tap_tab_lesson",
                  "start_tutorial_stage_release_modifier_key_lesson", "start_tutorial_stage_end"}));
    auto end = std::dynamic_pointer_cast<EndOfTutorialStage>(stages.back());
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->isTutorialComplete);
    EXPECT_EQ(buttonHidden, true);
    // The stages are hold, tap, release, tap, release, end, so indexes 1 and 3 are the two tap-Tab
    // lessons.
    EXPECT_NE(stages[1], stages[3]) << "going back makes a new tap-Tab lesson";
}

TEST_F(TutorialViewModelTest, EveryPressYieldsANewAbandonStageAndHidesTheButton) {
    bind();
    presses.onNext(rx::unit);
    presses.onNext(rx::unit);
    // The hold lesson and one abandon stage for each of the two presses. The second press still
    // counts because the first ended only the lesson chain, not the subscription to the presses.
    ASSERT_EQ(stages.size(), 3u);
    auto first = std::dynamic_pointer_cast<EndOfTutorialStage>(stages[1]);
    auto second = std::dynamic_pointer_cast<EndOfTutorialStage>(stages[2]);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isTutorialComplete);
    EXPECT_NE(first, second);
    EXPECT_EQ(buttonHidden, true);
    EXPECT_EQ(tracked().back(), "start_tutorial_stage_abandon");
}

// The fault: the lesson current at the abandon stayed watched, so the next cycle switcher the user
// opened yielded, tracked and bound a tap-Tab lesson into the tutorial that had ended.
TEST_F(TutorialViewModelTest, AnAbandonedTutorialWatchesNoLessonAnyMore) {
    bind();
    presses.onNext(rx::unit);
    const auto stagesAtAbandon = stages.size();
    const auto trackedAtAbandon = tracked().size();
    // This checks the cause, an ended subscription; the unchanged counts below check the effect
    // once the switcher is worked through a whole round.
    EXPECT_FALSE(events.opened->publishSubject.hasObservers()) << "the lesson's subscription has ended";
    events.load({events.window("Inbox")});
    events.open();
    events.highlight(events.window("Inbox"));
    events.switchTo(events.window("Inbox"));
    EXPECT_EQ(stages.size(), stagesAtAbandon);
    EXPECT_EQ(tracked().size(), trackedAtAbandon);
}

// Its next stage has already failed, so the stream yields this lesson and then ends with the
// error.
class FailingLesson final : public TutorialStage {
public:
    std::string analyticsName() const override { return "failing"; }
    rx::Single<TutorialStageRef> nextStage() override {
        return rx::Single<TutorialStageRef>::error(rx::makeError(std::runtime_error("lists failed")));
    }
};

class FixedFirstStage final : public ProvidesInitialTutorialStage {
public:
    TutorialStageRef getInitialStage() override { return std::make_shared<FailingLesson>(); }
};

TEST_F(TutorialViewModelTest, AFailingStageStreamShowsTheCompleteEndPageUntrackedAndHidesTheButton) {
    makeModel(std::make_shared<FixedFirstStage>());
    bind();
    // The failing lesson, then the fallback page. The fallback comes in behind the tracking step,
    // which is why its name must not turn up among the tracked ones.
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0]->analyticsName(), "failing");
    auto end = std::dynamic_pointer_cast<EndOfTutorialStage>(stages[1]);
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->isTutorialComplete);
    EXPECT_EQ(buttonHidden, true);
    for (const auto& name : tracked()) {
        EXPECT_NE(name, "start_tutorial_stage_end");
    }
}

}  // namespace
}  // namespace velmar
