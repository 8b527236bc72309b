#include "Application/Search/EditDistanceMatrixComputer.h"

#include <algorithm>
#include <string>

#include "Support/Base/BrokenInvariant.h"

namespace velmar {

EditDistanceMatrix EditDistanceMatrixComputer::computeMatrixRows(const EditDistanceMatrix& matrix,
                                                                 const CharacterSequence& query,
                                                                 const CharacterSequence& attribute) const {
    if (matrix.rowCount() == 0) {
        base::stopOnBrokenInvariant("computeMatrixRows(_:query:attribute:): the matrix has no row");
    }
    if (matrix.columnCount() != attribute.size() + 1) {
        base::stopOnBrokenInvariant(
            "computeMatrixRows(_:query:attribute:): the matrix does not fit the attribute");
    }
    if (query.size() + 1 < matrix.rowCount()) {
        base::stopOnBrokenInvariant(
            "computeMatrixRows(_:query:attribute:): the query is shorter than the matrix");
    }
    if (query.size() > packed::maximumValue) {
        base::stopOnBrokenInvariant(
            "computeMatrixRows(_:query:attribute:): the query is too long for a matrix");
    }
    if (query.size() + 1 == matrix.rowCount()) {
        return matrix;
    }
    std::vector<RowBlockRef> rows = matrix.rowBlocks();
    rows.reserve(query.size() + 1);
    auto columns = matrix.columnCount();
    const PackedMatrixItem* previous = rows.back()->cells() + matrix.offset();
    RowEnd previousEnd = rows.back()->ends()[matrix.slot()];
    for (std::size_t row = matrix.rowCount(); row <= query.size(); ++row) {
        auto block = std::make_shared<EditDistanceRowBlock>(columns, 1);
        previousEnd = block->ends()[0] =
            computeRow(previous, previousEnd, block->cells(), query[row - 1], attribute.ids());
        previous = block->cells();
        rows.push_back(std::move(block));
    }
    // The new rows sit at the start of blocks of their own.
    if (matrix.offset() == 0 && matrix.slot() == 0) {
        return EditDistanceMatrix(std::move(rows), 0, columns, 0);
    }
    // Rows taken from a shared block keep their place there; a matrix's slices must share one
    // offset and slot, so such a matrix is copied into blocks of its own once, before extending.
    std::vector<RowBlockRef> own;
    own.reserve(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (row < matrix.rowCount()) {
            auto block = std::make_shared<EditDistanceRowBlock>(columns, 1);
            const auto* source = rows[row]->cells() + matrix.offset();
            std::copy(source, source + columns, block->cells());
            block->ends()[0] = rows[row]->ends()[matrix.slot()];
            own.push_back(std::move(block));
        } else {
            own.push_back(rows[row]);
        }
    }
    return EditDistanceMatrix(std::move(own), 0, columns, 0);
}

RowEnd EditDistanceMatrixComputer::computeRow(const PackedMatrixItem* previous,
                                              const RowEnd& previousEnd,
                                              PackedMatrixItem* row,
                                              CharacterID character,
                                              std::span<const CharacterID> text) const {
    std::uint32_t left = packed::value(previous[0]) + 1;
    row[0] = packed::make(left, packed::noSource, false);
    RowEnd end{left, 0, false};
    std::uint32_t diagonal = packed::value(previous[0]);
    bool anyEqual = false;
    const std::size_t n = text.size();
    for (std::size_t j = 1; j <= n; ++j) {
        const std::uint32_t above = packed::value(previous[j]);
        const bool equal = text[j - 1] == character;
        const std::uint32_t l = left;
        const std::uint32_t u = above + 1;
        const std::uint32_t d = diagonal + (equal ? 0u : 1u);
        // The smallest of the three; on a tie the diagonal wins over the cell above, which wins over
        // the cell to the left. Written without branches: the comparisons are unpredictable.
        const bool leftBelowDiagonal = l < d;
        const std::uint32_t sourceIfLeft = l < u ? packed::fromPreviousColumn : packed::fromPreviousRow;
        const std::uint32_t sourceOtherwise =
            u >= d ? packed::fromPreviousRowAndColumn : packed::fromPreviousRow;
        const std::uint32_t source = leftBelowDiagonal ? sourceIfLeft : sourceOtherwise;
        const std::uint32_t value = std::min(u, leftBelowDiagonal ? l : d);
        row[j] = packed::make(value, source, equal);
        if (value < end.minimum) {
            end.minimum = value;
            end.column = static_cast<std::uint32_t>(j);
        }
        anyEqual |= equal;
        left = value;
        diagonal = above;
    }
    end.hasEqualCharacter = anyEqual;
    const PackedMatrixItem endCell = row[end.column];
    end.isMatch = packed::isMatch(endCell);
    // The end cell's value never comes from the left (the cell to its left holds more), so the walk
    // leaves it for the row above: diagonally, or straight up when the character did not help.
    end.stepsOntoPreviousEnd =
        (packed::source(endCell) == packed::fromPreviousRowAndColumn &&
         end.column == previousEnd.column + 1) ||
        (packed::source(endCell) == packed::fromPreviousRow && end.column == previousEnd.column);
    end.previousEndIsMatch = previousEnd.isMatch;
    return end;
}

}  // namespace velmar
