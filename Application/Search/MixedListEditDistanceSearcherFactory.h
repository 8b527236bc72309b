#pragma once

#include <memory>
#include <vector>

#include "Application/Search/EditDistanceSearcherFactory.h"
#include "Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.h"

namespace velmar {

// Makes an edit-distance searcher over the switcher items of some kinds and filters, in the order
// the retrieval gives them (windows most recently used first, then tabs, then applications).
class MixedListEditDistanceSearcherFactory {
public:
    MixedListEditDistanceSearcherFactory(
        std::shared_ptr<FilteredMixedListDataItemsRetriever> filteredMixedListDataItemsRetriever,
        std::shared_ptr<EditDistanceSearcherFactory> editDistanceSearcherFactory)
        : filteredMixedListDataItemsRetriever(std::move(filteredMixedListDataItemsRetriever)),
          editDistanceSearcherFactory(std::move(editDistanceSearcherFactory)) {}

    std::shared_ptr<EditDistanceSearcher> makeEditDistanceSearcher(const ItemTypes& types,
                                                                   const ItemFilters& filters) const {
        return editDistanceSearcherFactory->makeEditDistanceSearcher(
            searchables(filteredMixedListDataItemsRetriever->retrieve(types, filters)));
    }

    static std::vector<std::shared_ptr<const Searchable>> searchables(const MixedListDataItems& items) {
        return {items.begin(), items.end()};
    }

    std::shared_ptr<FilteredMixedListDataItemsRetriever> filteredMixedListDataItemsRetriever;
    std::shared_ptr<EditDistanceSearcherFactory> editDistanceSearcherFactory;
};

}  // namespace velmar
