#pragma once

#include <cstddef>
#include <memory>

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

    // Every item of the set, in order. `previous`, when given, holds the results of the same items
    // for the query without its last character: an attribute whose text lacks that character then
    // keeps its ranges and its gap ratio and takes one more missing character, with no walk; the
    // results are the same as without it.
    std::shared_ptr<const EditDistanceSearcherResults> computeResults(
        const EditDistanceMatrixSet& set,
        const EditDistanceSearcherResults* previous = nullptr) const;
    // The item at `index` of the set alone.
    std::shared_ptr<const EditDistanceSearcherResult> computeResult(const EditDistanceMatrixSet& set,
                                                                    std::size_t index) const;

private:
    // Scores the item's attributes into `scores`, their ranges into `ranges`; returns the total.
    double score(const EditDistanceMatrixSet& set,
                 std::size_t index,
                 const EditDistanceSearcherResults* previous,
                 std::vector<EditDistanceSearcherResults::AttributeScore>& scores,
                 IndexRanges& ranges) const;

    std::shared_ptr<const MatrixMatchingIndicesComputer> matrixMatchingIndicesComputer_;
};

}  // namespace velmar
