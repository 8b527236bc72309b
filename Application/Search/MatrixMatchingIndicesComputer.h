#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "Application/Search/EditDistanceMatrix.h"
#include "Application/Search/IndexRange.h"

namespace velmar {

// Walks a matrix back from one cell along the cells' sources and collects the runs of matching
// cells as ranges of text positions. No state.
class MatrixMatchingIndicesComputer {
public:
    // Thrown when the walk meets a cell with a source in the first row or the first column, which a
    // matrix made by the matrix computer never has.
    enum class Error { sourceInFirstRow, sourceInFirstColumn };

    // The matched ranges from the cell at (row, column), rightmost first; empty when that cell has no
    // source. Throws Error. `Matrix` is anything whose item(row, column) gives a MatrixItem.
    template <typename Matrix>
    IndexRanges computeMatchingIndices(const Matrix& matrix, std::size_t row, std::size_t column) const;

    // Where a walk met a cell whose own walk is known: the cell's row and column, and the run that
    // was open on arriving there, if one was (its range so far).
    struct Join {
        std::size_t row = 0;
        std::size_t column = 0;
        std::optional<IndexRange> openRun;
    };

    // The same walk on a matrix made by the matrix computer, appending to `ranges`, but it stops on
    // arriving at a cell of an earlier row whose column is `knownColumn(row)`: the walk from there
    // on is the walk from that cell, which the caller already has. Returns where it stopped, or
    // nothing when it walked to the end. It also stops where nothing further can match. (The walks
    // from the ends of the earlier rows are the answers to the query's prefixes, so a walk that
    // meets one of them, as most do, costs a few steps whatever the query's length.)
    //
    // It works on the rows' bits, keeping the common-subsequence lengths of the current and the
    // previous row at the current column as it goes: a step to the left updates them from two
    // bits, and only a step up counts bits again.
    //
    // `common` and `commonAbove` are those lengths at the start cell, which the caller often knows
    // without counting.
    template <typename KnownColumn>
    std::optional<Join> computeMatchingIndices(const EditDistanceMatrixView& matrix,
                                               std::size_t row,
                                               std::size_t column,
                                               std::uint32_t common,
                                               std::uint32_t commonAbove,
                                               IndexRanges& ranges,
                                               KnownColumn&& knownColumn) const;

    // The run of matched columns a walk is in (walks go right to left): a match opens or extends
    // it, the first cell that is not a match closes it into `ranges`.
    struct MatchRun {
        bool open = false;
        std::size_t lower = 0;
        std::size_t upper = 0;

        void step(bool isMatch, std::size_t column, IndexRanges& ranges) {
            if (isMatch) {
                if (!open) {
                    open = true;
                    upper = column - 1;
                }
                lower = column - 1;
            } else if (open) {
                ranges.push_back({lower, upper + 1});
                open = false;
            }
        }
        void close(IndexRanges& ranges) {
            if (open) {
                ranges.push_back({lower, upper + 1});
                open = false;
            }
        }
    };

    // The end of a walk that stopped at a join: appends the known walk's ranges (rightmost first)
    // to `ranges`. When the join cell is a match, the known walk's first range starts there and
    // continues the open run: the two become one range.
    static void join(const Join& join,
                     bool joinCellIsMatch,
                     std::span<const IndexRange> known,
                     IndexRanges& ranges);
};

template <typename Matrix>
IndexRanges MatrixMatchingIndicesComputer::computeMatchingIndices(const Matrix& matrix,
                                                                  std::size_t row,
                                                                  std::size_t column) const {
    IndexRanges ranges;
    MatrixItem cell = matrix.item(row, column);
    if (!cell.source) {
        return ranges;
    }
    MatchRun run;
    while (true) {
        if (row == 0) {
            throw Error::sourceInFirstRow;
        }
        if (column == 0) {
            throw Error::sourceInFirstColumn;
        }
        run.step(cell.isMatch, column, ranges);
        switch (*cell.source) {
            case MatrixItemSource::previousColumn:
                --column;
                break;
            case MatrixItemSource::previousRowAndColumn:
                --row;
                --column;
                break;
            case MatrixItemSource::previousRow:
                --row;
                break;
        }
        cell = matrix.item(row, column);
        if (!cell.source) {
            break;
        }
    }
    run.close(ranges);
    return ranges;
}

template <typename KnownColumn>
std::optional<MatrixMatchingIndicesComputer::Join> MatrixMatchingIndicesComputer::computeMatchingIndices(
    const EditDistanceMatrixView& matrix,
    std::size_t row,
    std::size_t column,
    std::uint32_t common,
    std::uint32_t commonAbove,
    IndexRanges& ranges,
    KnownColumn&& knownColumn) const {
    if (row == 0 || column == 0) {
        return std::nullopt;  // the first row and the first column have no source
    }
    std::size_t known = SIZE_MAX;  // the known column of the current row, when below the start
    MatchRun run;
    // The bits of the current row and the row above, in block columns: a step reads three bits,
    // and only a step up moves to other rows.
    const std::size_t offset = matrix.offset();
    const rowBits::Word* growth = matrix.block(row).growth();
    const rowBits::Word* matches = matrix.block(row).matches();
    const rowBits::Word* growthAbove = matrix.block(row - 1).growth();
    while (true) {
        const bool isMatch = rowBits::test(matches, offset + column);
        run.step(isMatch, column, ranges);
        // A cell whose value is its row has no common character with the query above and to the
        // left of it (the value counts the query characters without a partner): nothing the walk
        // meets from here on is a match, and the walk would only cross to the first row or column.
        if (common == 0) {
            break;
        }
        const bool aboveGrows = rowBits::test(growthAbove, offset + column);
        const std::uint32_t commonLeft = common - (rowBits::test(growth, offset + column) ? 1u : 0u);
        const std::uint32_t commonDiagonal = commonAbove - (aboveGrows ? 1u : 0u);
        const auto source = matrixItemSource(commonLeft != commonDiagonal, aboveGrows, isMatch);
        const bool up = source != MatrixItemSource::previousColumn;
        if (source == MatrixItemSource::previousRow) {
            common = commonAbove;
        } else if (up) {
            --column;
            common = commonDiagonal;
        } else {
            // A step to the left: neither row grows here (the row above does not, and where this
            // one does the diagonal is as low as the cell to the left), so both lengths stay. The
            // cells to its left are left the same way until one is a match or this row grows there
            // (where the row above grows on the way, this one does too): the walk goes straight to
            // that column, or to the known column or column 0 if it comes first.
            const std::size_t next =
                rowBits::highestOfEither(matches, growth, offset + 1, offset + column, offset) - offset;
            column = known < column && known > next ? known : next;
        }
        if (up) {
            --row;
            known = knownColumn(row);
        }
        if (column == known) {
            // The walk from here is known: the cell need not be looked at.
            Join stop{row, column, std::nullopt};
            if (run.open) {
                stop.openRun = IndexRange{run.lower, run.upper + 1};
            }
            return stop;
        }
        if (row == 0 || column == 0) {
            break;  // a cell without source
        }
        if (up) {
            growth = growthAbove;
            matches = matrix.block(row).matches();
            growthAbove = matrix.block(row - 1).growth();
            commonAbove = rowBits::count(growthAbove, offset + 1, offset + column + 1);
        }
    }
    run.close(ranges);
    return std::nullopt;
}

}  // namespace velmar
