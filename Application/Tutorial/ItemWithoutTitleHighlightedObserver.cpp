/*
 * Narrows the highlight stream to items with another title and yields those items.
 */
#include "Application/Tutorial/ItemWithoutTitleHighlightedObserver.h"

#include "Platform/Foundation/TextComparison.h"

namespace velmar {

rx::Observable<MixedListDataItemRef> SubjectItemWithoutTitleHighlightedObserver::observeHighlight(
    const std::string& ofItemWithoutTitle) const {
    // An event without an item is dropped, not counted as another title, so subscribers receive
    // non-null items.
    return highlightedItem
        .filter([title = ofItemWithoutTitle](const ItemHighlightedSubject::HighlightEvent& event) {
            return event.item && !platform::text::canonicallyEqual(event.item->title(), title);
        })
        .map([](const ItemHighlightedSubject::HighlightEvent& event) { return event.item; });
}

}  // namespace velmar
