#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "Application/Search/EditDistanceMatrixSet.h"
#include "Application/Search/EditDistanceSearcherResult.h"
#include "Application/Search/MatrixMatchingIndicesComputer.h"

namespace velmar {

// Scores the items of a matrix set. For each attribute: m, the smallest value of the matrix's last
// row (the query characters that found no partner), e, the leftmost column holding it, the ranges
// of the walk back from (last row, e), and
//
//     distance = (m − bonus + gap ratio) ÷ weight
//
// where the gap ratio is 0 without ranges and otherwise (s − matched − 1) ÷ matched, s being the
// characters from the leftmost to the rightmost matched character inclusive: −1 ÷ matched for one
// contiguous block, 0 with one unmatched character between the parts.
class EditDistanceSearcherResultComputer {
public:
    explicit EditDistanceSearcherResultComputer(
        std::shared_ptr<const MatrixMatchingIndicesComputer> matrixMatchingIndicesComputer)
        : matrixMatchingIndicesComputer_(std::move(matrixMatchingIndicesComputer)) {}

    // Every item of the set, in order. `prefixes`, when given, holds the results of the same items
    // for the query's prefixes: prefixes[k] for its first k characters (the set's first k + 1
    // rows), null where none was scored. The one of the query without its last character spares
    // work and changes nothing in the results: an attribute whose text lacks the last character
    // keeps its ranges and gap ratio and takes one more missing character, with no walk; and a
    // walk that arrives at that query's end cell takes its ranges from there on instead of walking.
    std::shared_ptr<const EditDistanceSearcherResults> computeResults(
        const EditDistanceMatrixSet& set,
        std::span<const EditDistanceSearcherResults* const> prefixes = {}) const;
    // The item at `index` of the set alone.
    std::shared_ptr<const EditDistanceSearcherResult> computeResult(const EditDistanceMatrixSet& set,
                                                                    std::size_t index) const;

private:
    // Scores the item's attributes into `scores`, their ranges into `ranges`; returns the total.
    // `previous` is the list of the query without its last character, if there is one, and
    // `previousSource` its place among the new list's sources, whose ranges the new list shares
    // (0 where it is not one: its ranges are copied instead).
    double score(const EditDistanceMatrixSet& set,
                 std::size_t index,
                 const EditDistanceSearcherResults* previous,
                 std::uint32_t previousSource,
                 std::vector<EditDistanceSearcherResults::AttributeScore>& scores,
                 IndexRanges& ranges) const;

    std::shared_ptr<const MatrixMatchingIndicesComputer> matrixMatchingIndicesComputer_;
};

}  // namespace velmar
