/*
 * Picks the view by the stage's dynamic type: the first cast that succeeds decides, and the typed
 * stage goes with the shared mover into a newly made controller.
 */
#include "Application/Tutorial/GetsViewControllerForStage.h"

#include <typeinfo>

#include "Application/Tutorial/View/EndOfTutorialViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/HoldModifierKeyViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/ReleaseModifierKeyViewController.h"
#include "Application/Tutorial/View/Stages/CommandTab/TapTabViewController.h"

namespace velmar {

std::shared_ptr<platform::ui::ViewController> SwitchStatementViewControllerForStageGetter::getView(
    const TutorialStageRef& forStage) {
    if (auto stage = std::dynamic_pointer_cast<EndOfTutorialStage>(forStage)) {
        return std::make_shared<EndOfTutorialViewController>(stage, windowMover, log);
    }
    if (auto stage = std::dynamic_pointer_cast<HoldModifierKeyLessonStage>(forStage)) {
        return std::make_shared<HoldModifierKeyViewController>(stage, windowMover);
    }
    if (auto stage = std::dynamic_pointer_cast<ReleaseModifierKeyLessonStage>(forStage)) {
        return std::make_shared<ReleaseModifierKeyViewController>(stage, windowMover);
    }
    if (auto stage = std::dynamic_pointer_cast<TapTabLessonStage>(forStage)) {
        return std::make_shared<TapTabViewController>(stage, windowMover);
    }
    // A null stage fails every cast above and lands here as well. It is written as "nil", which
    // keeps typeid from dereferencing null; for other stages typeid gives the dynamic type, since
    // BaseTutorialStage has virtual methods.
    log->error(
        [&] {
            return std::string("Failed to find ViewController for stage: ") +
                   (forStage ? typeid(*forStage).name() : "nil");
        },
        "getView(forStage:)");
    // Callers have to handle null as the answer for such a stage.
    return nullptr;
}

}  // namespace velmar
