#pragma once

#include <memory>

#include "Application/Search/ReactiveSearcher.h"
#include "Application/Switcher/MixedList/MixedListDataItem.h"

namespace velmar {

// Bridges the searcher and the switcher list: turns each search result back into a switcher item of
// the same kind whose matched-range fields hold the result's ranges (positions as the searcher
// reported them). Several instances may wrap one searcher.
class SwitchableEntitySearcher {
public:
    enum class Error { unexpectedSearchableItem };

    explicit SwitchableEntitySearcher(std::shared_ptr<ReactiveSearcher> searcher)
        : searcher(std::move(searcher)) {}

    // A copy of the result's item with its range fields set from the result: a key absent from the
    // result clears its field, a key with no ranges sets an empty list. Throws
    // Error::unexpectedSearchableItem for an item of none of the switcher's kinds.
    MixedListDataItemRef mixedListDataItem(const SearchResult& from) const;

    // Every result mapped in order. The mapped items share the records of the searched ones, and
    // the items of one list are made in one allocation (a list is mapped at every keystroke). An
    // item of an unknown kind stops the program: every searcher holds switcher items only.
    MixedListDataItems mixedListDataItems(const SearchResults& from) const;

    std::shared_ptr<ReactiveSearcher> searcher;
};

}  // namespace velmar
