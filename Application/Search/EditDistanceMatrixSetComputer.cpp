/*
 * Lengthens a matrix set to a longer query by sharing its row blocks and computing one new block
 * per added character, each from the block before it. Only lengths are checked, so the caller must
 * pass a set whose rows belong to a prefix of the query.
 */
#include "Application/Search/EditDistanceMatrixSetComputer.h"

#include "Support/Base/BrokenInvariant.h"

namespace velmar {

std::shared_ptr<const EditDistanceMatrixSet> EditDistanceMatrixSetComputer::computeMatrixSet(
    const EditDistanceMatrixSet& set,
    const CharacterSequence& query) const {
    if (query.size() + 1 < set.rowCount()) {
        base::stopOnBrokenInvariant("computeMatrixSet(_:query:): the query is shorter than the matrices");
    }
    if (query.size() > EditDistanceMatrix::maximumQueryLength) {
        base::stopOnBrokenInvariant("computeMatrixSet(_:query:): the query is too long for a matrix");
    }
    const auto& layout = *set.layout();
    std::vector<RowBlockRef> rows = set.rows();
    rows.reserve(query.size() + 1);
    // Row r belongs to query character r - 1: with three rows and a three-character query, only
    // row 3 is computed, from query[2].
    for (std::size_t row = set.rowCount(); row <= query.size(); ++row) {
        auto block = std::make_shared<EditDistanceRowBlock>(layout.cellCount);
        editDistanceMatrixComputer_->computeRow(rows.back()->growth(), block->growth(), block->matches(),
                                                layout.occurrences(query[row - 1]), layout.textColumns);
        rows.push_back(std::move(block));
    }
    return std::make_shared<EditDistanceMatrixSet>(set.layout(), std::move(rows));
}

}  // namespace velmar
