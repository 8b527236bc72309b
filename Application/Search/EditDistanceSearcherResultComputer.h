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
    // The matches of the set's last row, found as the items are scored, in column order: most
    // texts lack the query's last character, and finding that takes one comparison with the next
    // match instead of a look at the text's bits.
    class LastRowMatches {
    public:
        explicit LastRowMatches(const EditDistanceMatrixSet& set);
        // The first block column at or after `column` whose text character is the last row's
        // query character; the block's column count when there is none.
        std::size_t from(std::size_t column);

    private:
        const rowBits::Word* matches_;
        std::size_t end_;
        std::size_t asked_ = SIZE_MAX;  // the last column asked for
        std::size_t found_ = 0;         // and its answer
    };

    // Scores the item's attributes into `scores`, their ranges into `ranges`; returns the total.
    // `previous` is the list of the query without its last character, if there is one, and
    // `previousSource` its place among the new list's sources, whose ranges the new list shares
    // (0 where it is not one: its ranges are copied instead).
    double score(const EditDistanceMatrixSet& set,
                 std::size_t index,
                 const EditDistanceSearcherResults* previous,
                 std::uint32_t previousSource,
                 LastRowMatches& lastRowMatches,
                 std::vector<EditDistanceSearcherResults::AttributeScore>& scores,
                 IndexRanges& ranges) const;

    std::shared_ptr<const MatrixMatchingIndicesComputer> matrixMatchingIndicesComputer_;
};

}  // namespace velmar
