/*
 * Each load builds a fresh inner searcher, queries are pushed into its subject, and every raw
 * result list that comes out is reordered by total score. A load must come before both search and
 * results, and a stream taken from results stays with the searcher that was current at that
 * moment.
 */
#include "Application/Search/MixedListEditDistanceSortedSearcher.h"

#include <utility>

namespace velmar {

void MixedListEditDistanceSortedSearcher::search(const std::string& query) {
    if (!editDistanceSearcher) {
        throw Error::dataNotLoaded;
    }
    editDistanceSearcher->publishSubject().onNext(query);
}

void MixedListEditDistanceSortedSearcher::loadData() {
    editDistanceSearcher = mixedListEditDistanceSearcherFactory->makeEditDistanceSearcher(types, filters);
}

void MixedListEditDistanceSortedSearcher::loadData(
    std::vector<std::shared_ptr<const Searchable>> searchables) {
    // Goes straight to the inner factory, past the retriever, so types and filters have no effect
    // on a given list.
    editDistanceSearcher =
        mixedListEditDistanceSearcherFactory->editDistanceSearcherFactory->makeEditDistanceSearcher(
            std::move(searchables));
}

rx::Observable<SearchResults> MixedListEditDistanceSortedSearcher::results() {
    if (!editDistanceSearcher) {
        throw Error::dataNotLoaded;
    }
    return editDistanceSearcher->searchResults().map(
        [](const EditDistanceSearcher::Results& results) { return sorted(results); });
}

SearchResults MixedListEditDistanceSortedSearcher::sorted(const EditDistanceSearcher::Results& results) {
    // Each handed-out result shares the list that holds it.
    SearchResults sorted;
    sorted.reserve(results->size());
    for (std::size_t index : results->orderByTotalScore()) {
        sorted.emplace_back(results, &(*results)[index]);
    }
    return sorted;
}

}  // namespace velmar
