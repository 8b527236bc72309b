#pragma once

#include <string>

#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// Items highlighted, in a list of any source, whose title is not exactly the given one.
class ItemWithoutTitleHighlightedObserver {
public:
    virtual ~ItemWithoutTitleHighlightedObserver() = default;
    virtual rx::Observable<MixedListDataItemRef> observeHighlight(
        const std::string& ofItemWithoutTitle) const = 0;
};

// The highlights of the switcher whose item title differs from a given one (exact comparison).
struct SubjectItemWithoutTitleHighlightedObserver final : ItemWithoutTitleHighlightedObserver {
    explicit SubjectItemWithoutTitleHighlightedObserver(
        rx::Observable<ItemHighlightedSubject::HighlightEvent> highlightedItem)
        : highlightedItem(std::move(highlightedItem)) {}

    rx::Observable<MixedListDataItemRef> observeHighlight(
        const std::string& ofItemWithoutTitle) const override;

    rx::Observable<ItemHighlightedSubject::HighlightEvent> highlightedItem;
};

}  // namespace velmar
