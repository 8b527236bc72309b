#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Application/Tutorial/ItemWithTitleChosenObserver.h"
#include "Application/Tutorial/ItemWithoutTitleHighlightedObserver.h"
#include "Application/Tutorial/TutorialStage.h"

namespace velmar {

// Release the modifier on the item the tap-Tab lesson reached: done at the first of a highlight of
// an item with another title (back to a new tap-Tab lesson) or a switch to an item with this title
// (on to the stage after the lessons). Items are told apart by their titles alone.
class ReleaseModifierKeyLessonStage final
    : public TutorialStage,
      public std::enable_shared_from_this<ReleaseModifierKeyLessonStage> {
public:
    ReleaseModifierKeyLessonStage(
        MixedListDataItemRef item,
        std::shared_ptr<ItemWithoutTitleHighlightedObserver> itemWithoutTitleHighlightedObserver,
        std::shared_ptr<ItemWithTitleChosenObserver> itemWithTitleChosenObserver,
        std::function<TutorialStageRef()> getPreviousStage,
        std::function<TutorialStageRef(const MixedListDataItemRef&)> getNextStage)
        : item(std::move(item)),
          itemWithoutTitleHighlightedObserver(std::move(itemWithoutTitleHighlightedObserver)),
          itemWithTitleChosenObserver(std::move(itemWithTitleChosenObserver)),
          getPreviousStage(std::move(getPreviousStage)),
          getNextStage(std::move(getNextStage)) {}

    std::string analyticsName() const override { return "start_tutorial_stage_release_modifier_key_lesson"; }
    rx::Single<TutorialStageRef> nextStage() override;

    const MixedListDataItemRef item;
    const std::shared_ptr<ItemWithoutTitleHighlightedObserver> itemWithoutTitleHighlightedObserver;
    const std::shared_ptr<ItemWithTitleChosenObserver> itemWithTitleChosenObserver;
    const std::function<TutorialStageRef()> getPreviousStage;
    const std::function<TutorialStageRef(const MixedListDataItemRef&)> getNextStage;

private:
    std::optional<rx::Single<TutorialStageRef>> nextStage_;
};

// Makes release lessons with the observers every one of them is given.
struct ReleaseModifierKeyLessonStageFactory {
    ReleaseModifierKeyLessonStageFactory(
        std::shared_ptr<ItemWithoutTitleHighlightedObserver> itemWithoutTitleHighlightedObserver,
        std::shared_ptr<ItemWithTitleChosenObserver> itemWithTitleChosenObserver)
        : itemWithoutTitleHighlightedObserver(std::move(itemWithoutTitleHighlightedObserver)),
          itemWithTitleChosenObserver(std::move(itemWithTitleChosenObserver)) {}

    std::shared_ptr<ReleaseModifierKeyLessonStage> create(
        MixedListDataItemRef item,
        std::function<TutorialStageRef()> getPreviousStage,
        std::function<TutorialStageRef(const MixedListDataItemRef&)> getNextStage) const {
        return std::make_shared<ReleaseModifierKeyLessonStage>(
            std::move(item), itemWithoutTitleHighlightedObserver, itemWithTitleChosenObserver,
            std::move(getPreviousStage), std::move(getNextStage));
    }

    std::shared_ptr<ItemWithoutTitleHighlightedObserver> itemWithoutTitleHighlightedObserver;
    std::shared_ptr<ItemWithTitleChosenObserver> itemWithTitleChosenObserver;
};

}  // namespace velmar
