#pragma once

#include <memory>
#include <vector>

#include "Application/Search/MixedListEditDistanceSearcherFactory.h"
#include "Application/Search/ReactiveSearcher.h"

namespace velmar {

// The switcher's searcher: loads the switcher's items of its kinds and filters (or a given list, for
// a drill-down), runs an incremental edit-distance searcher over them and publishes every result
// list sorted by each item's best attribute distance, best first. No item is ever left out.
//
// Items with equal scores keep their loaded order (most recently used first): the sort is stable,
// so the highlight does not jump between equal items from one keystroke to the next.
class MixedListEditDistanceSortedSearcher final : public ReactiveSearcher {
public:
    enum class Error { dataNotLoaded };

    MixedListEditDistanceSortedSearcher(
        std::shared_ptr<MixedListEditDistanceSearcherFactory> mixedListEditDistanceSearcherFactory,
        ItemTypes types,
        ItemFilters filters,
        std::shared_ptr<EditDistanceSearcher> editDistanceSearcher = nullptr)
        : mixedListEditDistanceSearcherFactory(std::move(mixedListEditDistanceSearcherFactory)),
          types(std::move(types)),
          filters(std::move(filters)),
          editDistanceSearcher(std::move(editDistanceSearcher)) {}

    // Throws Error::dataNotLoaded before a load.
    void search(const std::string& query) override;
    void loadData() override;
    void loadData(std::vector<std::shared_ptr<const Searchable>> searchables) override;
    // Throws Error::dataNotLoaded before a load. Delivered on the searcher's scheduler.
    rx::Observable<SearchResults> results() override;

    // One result list sorted by total score, ascending and stable.
    static SearchResults sorted(const EditDistanceSearcher::Results& results);

    std::shared_ptr<MixedListEditDistanceSearcherFactory> mixedListEditDistanceSearcherFactory;
    ItemTypes types;
    ItemFilters filters;
    std::shared_ptr<EditDistanceSearcher> editDistanceSearcher;
};

}  // namespace velmar
