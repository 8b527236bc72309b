#pragma once

#include <memory>

#include "Application/Search/SearchResult.h"

namespace velmar {

// One item scored by the fuzzy searcher: the sum of the chosen weights of its attributes, and the
// matched ranges of every attribute (an empty list where it matched nothing).
class OrlundSearchResult final : public SearchResult {
public:
    OrlundSearchResult(std::shared_ptr<const Searchable> item, int score, MatchingIndices matchingIndices)
        : item_(std::move(item)), score_(score), matchingIndices_(std::move(matchingIndices)) {}

    const std::shared_ptr<const Searchable>& item() const override { return item_; }
    int score() const { return score_; }
    MatchingIndices matchingIndices() const override { return matchingIndices_; }

private:
    std::shared_ptr<const Searchable> item_;
    int score_;
    MatchingIndices matchingIndices_;
};

}  // namespace velmar
