/*
 * Narrows the stream of highlight events to the items with one title, then reduces each event to
 * its item.
 */
#include "Application/Switcher/MixedList/ItemWithTitleHighlightedObserver.h"

#include "Platform/Foundation/TextComparison.h"

namespace velmar {

rx::Observable<MixedListDataItemRef> SubjectItemWithTitleHighlightedObserver::observeHighlight(
    const std::string& ofItemWithTitle,
    std::optional<MixedListData::Source> source) const {
    return highlightedItem
        .filter([title = ofItemWithTitle, source](const ItemHighlightedSubject::HighlightEvent& event) {
            // The item is tested for null before its title is read, so an event without one is
            // dropped.
            return (!source || *source == event.dataSource) && event.item &&
                   platform::text::caseInsensitiveEqual(event.item->title(), title);
        })
        .map([](const ItemHighlightedSubject::HighlightEvent& event) { return event.item; });
}

}  // namespace velmar
