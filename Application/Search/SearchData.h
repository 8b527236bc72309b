#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Application/Search/CharacterSequence.h"
#include "Application/Search/EditDistanceMatrixSet.h"
#include "Application/Search/EditDistanceSearcherResult.h"

namespace velmar {

// The search state carried from one query to the next: the query as received, its folded
// characters, the matrix set built for them, and the results of the folded query's prefixes that
// were scored on the way (results[k] for the first k characters, absent where no query of that
// length was scored; the last entry is this query's). A deletion finds its results there.
struct SearchData {
    std::string query;
    CharacterSequence foldedQuery;
    std::shared_ptr<const EditDistanceMatrixSet> matrixSet;
    std::vector<std::shared_ptr<const EditDistanceSearcherResults>> results;
};

}  // namespace velmar
