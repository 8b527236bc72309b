#pragma once

#include <memory>
#include <vector>

#include "Application/Search/OrlundFuzzySearcher.h"
#include "Application/Search/ReactiveSearcher.h"
#include "Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.h"

namespace velmar {

// A switcher searcher over the fuzzy matcher: it lists the items that match at all, highest score
// first (equal scores in load order). Complete, but not the one the switcher uses.
class MixedListOrlundFuzzySearcher final : public ReactiveSearcher {
public:
    enum class Error { dataNotLoaded };

    MixedListOrlundFuzzySearcher(
        std::shared_ptr<OrlundFuzzySearcher::Factory> orlundFuzzySearcherFactory,
        std::shared_ptr<FilteredMixedListDataItemsRetriever> filteredMixedListDataItemsRetriever,
        ItemTypes types,
        ItemFilters filters,
        std::shared_ptr<OrlundFuzzySearcher> searcher = nullptr)
        : orlundFuzzySearcherFactory(std::move(orlundFuzzySearcherFactory)),
          filteredMixedListDataItemsRetriever(std::move(filteredMixedListDataItemsRetriever)),
          types(std::move(types)),
          filters(std::move(filters)),
          searcher(std::move(searcher)) {}

    // Throws Error::dataNotLoaded before a load.
    void search(const std::string& query) override;
    void loadData() override;
    void loadData(std::vector<std::shared_ptr<const Searchable>> searchables) override;
    // Throws Error::dataNotLoaded before a load.
    rx::Observable<SearchResults> results() override;

    // The results that scored above 0, highest first, equal scores in load order.
    static SearchResults ranked(const OrlundFuzzySearcher::Results& results);

    std::shared_ptr<OrlundFuzzySearcher::Factory> orlundFuzzySearcherFactory;
    std::shared_ptr<FilteredMixedListDataItemsRetriever> filteredMixedListDataItemsRetriever;
    ItemTypes types;
    ItemFilters filters;
    std::shared_ptr<OrlundFuzzySearcher> searcher;
};

}  // namespace velmar
