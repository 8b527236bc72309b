/*
 * Publishes events by hand into the subjects that two observers wrap, then compares what the
 * subscribers collected. The first test filters highlights by title and source; the second passes
 * opens through unfiltered. The subjects replay nothing, so a subscription has to stand before the
 * events it is meant to see. The expectations follow the last event directly, which means delivery
 * has to happen inside `onNext`.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/MixedList/ItemWithTitleHighlightedObserver.h"
#include "Application/Switcher/MixedList/PanelOpenObserver.h"
#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItem.h"

namespace velmar {
namespace {

using Source = MixedListData::Source;

// Each item has the same process, pid 1 and window number 10, so a filter can tell them apart by
// title alone.
MixedListDataItemRef item(const std::string& title) {
    return std::make_shared<WindowMixedListDataItem>(std::make_shared<const Process>(testing::process(1, "App")),
                                                     testing::window(1, 10, title));
}

TEST(SwitcherEventObservers, HighlightsAreKeptByTitleIgnoringCaseAndBySource) {
    ItemHighlightedSubject subject;
    SubjectItemWithTitleHighlightedObserver observer(subject.publishSubject.asObservable());
    std::vector<std::string> inRoot;
    std::vector<std::string> anywhere;
    observer.observeHighlight("Notes", Source::root).subscribe([&](const MixedListDataItemRef& i) {
        inRoot.push_back(i->title());
    });
    observer.observeHighlight("Notes", std::nullopt).subscribe([&](const MixedListDataItemRef& i) {
        anywhere.push_back(i->title());
    });

    // "NOTES" from the root reaches both lists. "Notes" from the search reaches just the list
    // without a source. "Notes 2" reaches neither, because the whole title has to match and not
    // merely its beginning.
    subject.publishSubject.onNext({item("NOTES"), Source::root});
    subject.publishSubject.onNext({item("Notes"), Source::search});
    subject.publishSubject.onNext({item("Notes 2"), Source::root});
    subject.publishSubject.onNext({item("Plan"), Source::root});

    EXPECT_EQ(inRoot, (std::vector<std::string>{"NOTES"}));
    EXPECT_EQ(anywhere, (std::vector<std::string>{"NOTES", "Notes"}));
}

TEST(SwitcherEventObservers, EveryOpenIsPassedOnToSubscribersPresentAtThatMoment) {
    auto subject = std::make_shared<SwitcherOpenSubject>();
    SubjectPanelOpenObserver observer(subject);
    // Sent while nobody is subscribed, so it must be absent from `seen`.
    subject->publishSubject.onNext({SwitcherType::panel()});
    std::vector<SwitcherType> seen;
    observer.observePanelOpen().subscribe([&](const SwitcherOpenSubject::Options& options) {
        seen.push_back(options.switcherType);
    });
    subject->publishSubject.onNext({SwitcherType::cycle(CycleDirection::next)});
    subject->publishSubject.onNext({SwitcherType::panel()});
    EXPECT_EQ(seen, (std::vector<SwitcherType>{SwitcherType::cycle(CycleDirection::next), SwitcherType::panel()}));
}

}  // namespace
}  // namespace velmar
