#pragma once

#include <optional>
#include <string>

#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The highlighted items with a given title, for the tutorial.
class ItemWithTitleHighlightedObserver {
public:
    virtual ~ItemWithTitleHighlightedObserver() = default;

    // Items highlighted in a list of `source` (any list when absent) whose title equals `title`
    // ignoring case.
    virtual rx::Observable<MixedListDataItemRef> observeHighlight(const std::string& ofItemWithTitle,
                                                                  std::optional<MixedListData::Source> source) const = 0;
};

struct SubjectItemWithTitleHighlightedObserver final : ItemWithTitleHighlightedObserver {
    explicit SubjectItemWithTitleHighlightedObserver(rx::Observable<ItemHighlightedSubject::HighlightEvent> highlightedItem)
        : highlightedItem(std::move(highlightedItem)) {}

    rx::Observable<MixedListDataItemRef> observeHighlight(const std::string& ofItemWithTitle,
                                                          std::optional<MixedListData::Source> source) const override;

    rx::Observable<ItemHighlightedSubject::HighlightEvent> highlightedItem;
};

}  // namespace velmar
