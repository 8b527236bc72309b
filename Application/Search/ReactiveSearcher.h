#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Search/SearchResult.h"
#include "Support/Rx/Observable.h"

namespace velmar {

// How the switcher searches: load the items once, take one stream of results, then send every
// change of the search text as a query. Called on the main thread.
class ReactiveSearcher {
public:
    virtual ~ReactiveSearcher() = default;

    // Sends a query. Throws the implementation's error when nothing is loaded.
    virtual void search(const std::string& query) = 0;
    // Loads the items this searcher was configured with.
    virtual void loadData() = 0;
    // Loads the given items instead.
    virtual void loadData(std::vector<std::shared_ptr<const Searchable>> searchables) = 0;
    // The stream of result lists, bound to the items loaded when it is asked for. Throws the
    // implementation's error when nothing is loaded.
    virtual rx::Observable<SearchResults> results() = 0;
};

}  // namespace velmar
