// The view of each kind of stage, the same mover for all of them, and a stage of no known kind.

#include <gtest/gtest.h>

#include "Application/Tutorial/GetsViewControllerForStage.h"
#include "Application/Tutorial/Testing/EndStageServices.h"
#include "Application/Tutorial/Testing/TutorialSwitcherEvents.h"
#include "Application/Tutorial/View/EndOfTutorialViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/HoldModifierKeyViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/ReleaseModifierKeyViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/TapTabViewController.h"
#include "Platform/UI/Testing/UIKitTest.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

// Members are built in declaration order, so `getter` has to stay below the `mover` and `log` it
// is given.
class GetsViewControllerForStageTest : public platform::ui::UIKitTest {
protected:
    testing::TutorialSwitcherEvents events;
    testing::EndStageServices services;
    std::shared_ptr<OnboardingWindowMover> mover = std::make_shared<OnboardingWindowMover>();
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    SwitchStatementViewControllerForStageGetter getter{mover, log};
};

// Each stage is passed as a plain base reference and the result is cast back to the expected view,
// so a wrong branch shows up as null.
TEST_F(GetsViewControllerForStageTest, EachKindOfStageGetsItsViewWithTheTutorialsMover) {
    auto hold = events.provider()->getStage([]() -> TutorialStageRef { return nullptr; });
    auto holdView = std::dynamic_pointer_cast<HoldModifierKeyViewController>(getter.getView(hold));
    ASSERT_NE(holdView, nullptr);
    // Comparing shared pointers checks identity: the view holds the very mover of the getter, not
    // an equal one.
    EXPECT_EQ(holdView->windowMover, mover);
    EXPECT_EQ(holdView->stage, hold);
    // No lesson is completed in this test, so a null observer and an empty follow-up are enough.
    auto tapTab = std::make_shared<TapTabLessonStage>(events.finder(), nullptr, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TapTabViewController>(getter.getView(tapTab)), nullptr);
    auto release =
        ReleaseModifierKeyLessonStageFactory(nullptr, nullptr).create(events.window("Inbox"), {}, {});
    EXPECT_NE(std::dynamic_pointer_cast<ReleaseModifierKeyViewController>(getter.getView(release)), nullptr);
    // A finished and an unfinished end stage are of the same kind and must reach the same view
    // class.
    for (bool complete : {true, false}) {
        auto end = services.factory(complete)->create();
        auto endView = std::dynamic_pointer_cast<EndOfTutorialViewController>(getter.getView(end));
        ASSERT_NE(endView, nullptr);
        EXPECT_EQ(endView->stage, end);
    }
}

TEST_F(GetsViewControllerForStageTest, AStageOfNoKnownKindIsLoggedAndGetsNoView) {
    // Derives straight from the base, so none of the getter's casts can match it.
    class Unknown final : public BaseTutorialStage {
    public:
        std::string analyticsName() const override { return "unknown"; }
    };
    EXPECT_EQ(getter.getView(std::make_shared<Unknown>()), nullptr);
    // Checks the fixed start of the message and leaves out the type name after it, because the
    // text of typeid names depends on the compiler.
    EXPECT_TRUE(log->containsFrom("getView(forStage:)", "Failed to find ViewController for stage: "));
}

}  // namespace
}  // namespace velmar
