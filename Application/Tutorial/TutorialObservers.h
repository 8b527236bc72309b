#pragma once

#include <optional>
#include <string>

#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/MixedListData.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// The questions the tutorial's lessons ask of the switcher, beside the highlight of an item with a
// given title (ItemWithTitleHighlightedObserver) and the switcher's openings (PanelOpenObserver).

// Which title the user shall look for: one title per list of the source (any when absent).
class FindSearchItemCandidate {
public:
    virtual ~FindSearchItemCandidate() = default;
    virtual rx::Observable<std::string> findSearchItemCandidate(
        std::optional<MixedListData::Source> source) const = 0;
};

// Items highlighted, in a list of any source, whose title is not exactly the given one.
class ItemWithoutTitleHighlightedObserver {
public:
    virtual ~ItemWithoutTitleHighlightedObserver() = default;
    virtual rx::Observable<MixedListDataItemRef> observeHighlight(
        const std::string& ofItemWithoutTitle) const = 0;
};

// Items switched to whose title is exactly the given one.
class ItemWithTitleChosenObserver {
public:
    virtual ~ItemWithTitleChosenObserver() = default;
    virtual rx::Observable<MixedListDataItemRef> observeChoice(const std::string& ofItemWithTitle) const = 0;
};

}  // namespace velmar
