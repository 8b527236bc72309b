#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Application/Switcher/MixedList/ItemWithTitleHighlightedObserver.h"
#include "Application/Tutorial/FindSearchItemCandidate.h"
#include "Application/Tutorial/TutorialStage.h"
#include "Support/Rx/Driver.h"

namespace velmar {

// Tap Tab until the named item is highlighted: the target title is drawn once per lesson object
// from the switcher's newest root list; done when an item with that title (case ignored) is
// highlighted in a root list; then a release lesson for that item follows.
class TapTabLessonStage final : public TutorialStage {
public:
    TapTabLessonStage(std::shared_ptr<FindSearchItemCandidate> findSearchItemCandidate,
                      std::shared_ptr<ItemWithTitleHighlightedObserver> itemWithTitleHighlightedObserver,
                      std::function<TutorialStageRef(const MixedListDataItemRef&)> createNextStage)
        : findSearchItemCandidate(std::move(findSearchItemCandidate)),
          itemWithTitleHighlightedObserver(std::move(itemWithTitleHighlightedObserver)),
          createNextStage(std::move(createNextStage)) {}

    std::string analyticsName() const override { return "start_tutorial_stage_tap_tab_lesson"; }
    rx::Single<TutorialStageRef> nextStage() override;

    // The target title, drawn once and shared by the view and the lesson.
    rx::Observable<std::string> titleObservable();
    // The title for the view; "" when the lists fail.
    rx::Driver<std::string> titleDriver();

    const std::shared_ptr<FindSearchItemCandidate> findSearchItemCandidate;
    const std::shared_ptr<ItemWithTitleHighlightedObserver> itemWithTitleHighlightedObserver;
    const std::function<TutorialStageRef(const MixedListDataItemRef&)> createNextStage;

    // The newest of the values a stream replays at once when subscribed, or, when it replays none,
    // the next one it sends.
    static rx::Observable<std::string> newestOrNext(const rx::Observable<std::string>& source);

private:
    std::optional<rx::Observable<std::string>> titleObservable_;
    std::optional<rx::Single<TutorialStageRef>> nextStage_;
};

// What every tap-Tab lesson is given.
struct TapTabLessonStageFactory {
    TapTabLessonStageFactory(
        std::shared_ptr<FindSearchItemCandidate> findSearchItemCandidate,
        std::shared_ptr<ItemWithTitleHighlightedObserver> itemWithTitleHighlightedObserver)
        : findSearchItemCandidate(std::move(findSearchItemCandidate)),
          itemWithTitleHighlightedObserver(std::move(itemWithTitleHighlightedObserver)) {}

    std::shared_ptr<FindSearchItemCandidate> findSearchItemCandidate;
    std::shared_ptr<ItemWithTitleHighlightedObserver> itemWithTitleHighlightedObserver;
};

}  // namespace velmar
