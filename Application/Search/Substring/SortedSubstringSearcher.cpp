/*
 * Fills in the ReactiveSearcher interface with bodies that ignore their arguments and report "not
 * implemented" through stopOnBrokenInvariant, so the class is concrete yet loads no items and
 * offers no result stream.
 */
#include "Application/Search/Substring/SortedSubstringSearcher.h"

#include "Support/Base/BrokenInvariant.h"

namespace velmar {

void SortedSubstringSearcher::search(const std::string&) {
    base::stopOnBrokenInvariant("not implemented");
}

void SortedSubstringSearcher::loadData() {
    base::stopOnBrokenInvariant("not implemented");
}

void SortedSubstringSearcher::loadData(std::vector<std::shared_ptr<const Searchable>>) {
    base::stopOnBrokenInvariant("not implemented");
}

rx::Observable<SearchResults> SortedSubstringSearcher::results() {
    base::stopOnBrokenInvariant("not implemented");
}

}  // namespace velmar
