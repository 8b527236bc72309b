/*
 * Passes queries to a fuzzy searcher built at load time and turns each of its unfiltered lists
 * into a ranked one that holds matches only. Every load replaces the inner searcher, so streams
 * handed out earlier stay on the previous one.
 */
#include "Application/Search/MixedListOrlundFuzzySearcher.h"

#include <algorithm>

namespace velmar {

void MixedListOrlundFuzzySearcher::search(const std::string& query) {
    if (!searcher) {
        throw Error::dataNotLoaded;
    }
    searcher->search(query);
}

void MixedListOrlundFuzzySearcher::loadData() {
    auto items = filteredMixedListDataItemsRetriever->retrieve(types, filters);
    searcher = orlundFuzzySearcherFactory->make({items.begin(), items.end()});
}

void MixedListOrlundFuzzySearcher::loadData(std::vector<std::shared_ptr<const Searchable>> searchables) {
    searcher = orlundFuzzySearcherFactory->make(std::move(searchables));
}

rx::Observable<SearchResults> MixedListOrlundFuzzySearcher::results() {
    if (!searcher) {
        throw Error::dataNotLoaded;
    }
    return searcher->results().map(
        [](const OrlundFuzzySearcher::Results& results) { return ranked(results); });
}

SearchResults MixedListOrlundFuzzySearcher::ranked(const OrlundFuzzySearcher::Results& results) {
    std::vector<const OrlundSearchResult*> found;
    for (const auto& result : *results) {
        if (result.score() > 0) {
            found.push_back(&result);
        }
    }
    // The pointers are in load order here, and a stable sort keeps that for ties: scores 5, 9, 5
    // become 9 and then the two 5s as loaded.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto* a, const auto* b) { return a->score() > b->score(); });
    SearchResults ranked;
    ranked.reserve(found.size());
    for (const auto* result : found) {
        // Points at one element but shares ownership of the whole list, so no result is copied.
        ranked.emplace_back(results, result);
    }
    return ranked;
}

}  // namespace velmar
