#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Search/IndexRange.h"
#include "Application/Switcher/MixedList/Searchable.h"

namespace velmar {

// Matched ranges by attribute key. For the edit-distance searcher the positions count characters of
// the attribute's folded text.
using MatchingIndices = std::map<std::string, IndexRanges>;

// One item a searcher found, with the ranges of each attribute that the query matched.
class SearchResult {
public:
    virtual ~SearchResult() = default;

    virtual const std::shared_ptr<const Searchable>& item() const = 0;
    // Made when asked for: a searcher keeps its ranges in a form of its own.
    virtual MatchingIndices matchingIndices() const = 0;
};

using SearchResults = std::vector<std::shared_ptr<const SearchResult>>;

}  // namespace velmar
