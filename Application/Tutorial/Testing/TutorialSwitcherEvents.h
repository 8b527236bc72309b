/*
 * Plays the switcher's side of the tutorial: a test makes items, loads lists and publishes
 * openings, highlights and switches, and the lessons react through observers wired to the same
 * subjects. A full run loads a root list, opens a cycle, highlights the drawn item and then
 * switches to it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Application/Switcher/MixedList/DiscoverableDataSubject.h"
#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/ItemWithTitleHighlightedObserver.h"
#include "Application/Switcher/MixedList/PanelOpenObserver.h"
#include "Application/Switcher/MixedList/SwitcherOpenSubject.h"
#include "Application/Switcher/MixedList/TabMixedListDataItem.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"
#include "Application/Testing/RecordBuilders.h"
#include "Application/Tutorial/ItemWithTitleChosenObserver.h"
#include "Application/Tutorial/ItemWithoutTitleHighlightedObserver.h"
#include "Application/Tutorial/MixedListDataCandidateFinder.h"
#include "Application/Tutorial/Stages/CommandTab/CommandTabFirstTutorialStageProvider.h"

namespace velmar::testing {

// The switcher's shared subjects, as the tutorial's container finds them, with helpers that play
// what the switcher publishes, and the lesson factories built over them as the tutorial's assembly
// builds them. The target title is drawn with `pick` (the first item unless a test says otherwise).
struct TutorialSwitcherEvents {
    std::shared_ptr<SwitcherOpenSubject> opened = std::make_shared<SwitcherOpenSubject>();
    std::shared_ptr<ItemHighlightedSubject> highlighted = std::make_shared<ItemHighlightedSubject>();
    std::shared_ptr<ActionPerformedSubject> performed = std::make_shared<ActionPerformedSubject>();
    std::shared_ptr<DiscoverableDataSubject> lists = std::make_shared<DiscoverableDataSubject>();
    // Wrapped by the number of candidates when used, so an index past the end still picks an item.
    std::size_t pickIndex = 0;

    static MixedListDataItemRef window(const std::string& title) {
        // Static, so numbering starts at 701 and runs on across all instances; two windows with
        // equal titles are still distinct items.
        static Pid pid = 700;
        ++pid;
        return std::make_shared<const WindowMixedListDataItem>(makeProcess(pid, "App"),
                                                               makeWindow(pid, pid, title));
    }
    static MixedListDataItemRef tab(const std::string& title) {
        // Tabs share one process, window and element, and differ by their own title alone.
        return std::make_shared<const TabMixedListDataItem>(
            makeProcess(800, "Browser"), makeWindow(800, 800, "Browser"),
            Tab{platform::ax::Element::make(platform::ax::Element::Kind::window, 800, 801), title});
    }

    void open(bool panel = false) {
        // The default cycle completes the hold lesson, while a panel is filtered out by it.
        opened->publishSubject.onNext(
            {panel ? SwitcherType::panel() : SwitcherType::cycle(CycleDirection::next)});
    }
    void load(MixedListDataItems items, MixedListData::Source source = MixedListData::Source::root) {
        // Each load is published as a Single that already has its value, so a subscriber need not
        // wait for the list.
        lists->subject().onNext(
            rx::Single<MixedListData>::just(MixedListData{std::move(items), source, false}));
    }
    void highlight(const MixedListDataItemRef& item,
                   MixedListData::Source source = MixedListData::Source::root) {
        highlighted->publishSubject.onNext({item, source});
    }
    // Publishes no highlight, so a test of the tap-Tab lesson must call highlight itself first.
    void switchTo(const MixedListDataItemRef& item) { performed->subject.onNext({item}); }

    std::shared_ptr<MixedListDataCandidateFinder> finder() {
        // The index is read at each draw, so it may change after the finder is made: with 3
        // candidates, index 4 picks position 1, counted from zero. The lambda holds a plain this,
        // so this struct must outlive the finder and stay in place, and the count must not be
        // zero.
        return std::make_shared<MixedListDataCandidateFinder>(
            MixedListDataCandidateFinder::lists(lists),
            [this](std::size_t count) { return pickIndex % count; });
    }
    std::shared_ptr<CommandTabFirstTutorialStageProvider> provider() {
        // One stream feeds both highlight observers, so the same highlight call can finish a
        // tap-Tab lesson or send a release lesson back, depending on which is waiting.
        auto highlights = highlighted->publishSubject.asObservable();
        return std::make_shared<CommandTabFirstTutorialStageProvider>(
            std::make_shared<SubjectPanelOpenObserver>(opened),
            std::make_shared<TapTabLessonStageFactory>(
                finder(), std::make_shared<SubjectItemWithTitleHighlightedObserver>(highlights)),
            std::make_shared<ReleaseModifierKeyLessonStageFactory>(
                std::make_shared<SubjectItemWithoutTitleHighlightedObserver>(highlights),
                std::make_shared<SubjectItemWithTitleChosenObserver>(performed->subject.asObservable())));
    }
};

}  // namespace velmar::testing
