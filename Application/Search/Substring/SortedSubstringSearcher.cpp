#include "Application/Search/Substring/SortedSubstringSearcher.h"

#include "Application/Search/SearchInvariant.h"

namespace velmar {

void SortedSubstringSearcher::search(const std::string&) {
    stopOnBrokenSearchInvariant("not implemented");
}

void SortedSubstringSearcher::loadData() {
    stopOnBrokenSearchInvariant("not implemented");
}

void SortedSubstringSearcher::loadData(std::vector<std::shared_ptr<const Searchable>>) {
    stopOnBrokenSearchInvariant("not implemented");
}

rx::Observable<SearchResults> SortedSubstringSearcher::results() {
    stopOnBrokenSearchInvariant("not implemented");
}

}  // namespace velmar
