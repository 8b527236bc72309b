#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "Application/Search/EditDistanceMatrix.h"
#include "Application/Search/IndexRange.h"

namespace velmar {

// Walks a matrix back from one cell along the stored sources and collects the runs of matching
// cells as ranges of text positions. No state.
class MatrixMatchingIndicesComputer {
public:
    // Thrown when the walk meets a cell with a source in the first row or the first column, which a
    // matrix made by the matrix computer never has.
    enum class Error { sourceInFirstRow, sourceInFirstColumn };

    // The matched ranges from the cell at (row, column), rightmost first; empty when that cell has no
    // source. Throws Error.
    IndexRanges computeMatchingIndices(const EditDistanceMatrixView& matrix,
                                       std::size_t row,
                                       std::size_t column) const;
    // The same, appended to `ranges` (so that many walks can share one list).
    void computeMatchingIndices(const EditDistanceMatrixView& matrix,
                                std::size_t row,
                                std::size_t column,
                                IndexRanges& ranges) const;

    // Where a walk met a cell whose own walk is known: the cell's row and column, and the run that
    // was open on arriving there, if one was (its range so far).
    struct Join {
        std::size_t row = 0;
        std::size_t column = 0;
        std::optional<IndexRange> openRun;
    };

    // The same walk, appending to `ranges`, but it stops on arriving at a cell of an earlier row
    // whose column is `knownColumn(row)`: the walk from there on is the walk from that cell, which
    // the caller already has. Returns where it stopped, or nothing when it walked to the end. It
    // also stops where nothing further can match. Only for matrices made by the matrix computer:
    // it does not look for sources in the first row or column beyond the cells it reads.
    // (The walks from the ends of the earlier rows are the answers to the query's prefixes, so a
    // walk that meets one of them, as most do, costs a few steps whatever the query's length.)
    template <typename KnownColumn>
    std::optional<Join> computeMatchingIndices(const EditDistanceMatrixView& matrix,
                                               std::size_t row,
                                               std::size_t column,
                                               IndexRanges& ranges,
                                               KnownColumn&& knownColumn) const;

    // The run of matched columns a walk is in (walks go right to left): a match opens or extends
    // it, the first cell that is not a match closes it into `ranges`.
    struct MatchRun {
        bool open = false;
        std::size_t lower = 0;
        std::size_t upper = 0;

        void step(PackedMatrixItem cell, std::size_t column, IndexRanges& ranges) {
            if (packed::isMatch(cell)) {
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

template <typename KnownColumn>
std::optional<MatrixMatchingIndicesComputer::Join> MatrixMatchingIndicesComputer::computeMatchingIndices(
    const EditDistanceMatrixView& matrix,
    std::size_t row,
    std::size_t column,
    IndexRanges& ranges,
    KnownColumn&& knownColumn) const {
    PackedMatrixItem cell = matrix.cell(row, column);
    if (packed::source(cell) == packed::noSource) {
        return std::nullopt;
    }
    std::size_t known = SIZE_MAX;  // the known column of the current row, when below the start
    MatchRun run;
    while (true) {
        if (row == 0) {
            throw Error::sourceInFirstRow;
        }
        if (column == 0) {
            throw Error::sourceInFirstColumn;
        }
        run.step(cell, column, ranges);
        // A cell whose value is its row has no common character with the query above and to the
        // left of it (the value counts the query characters without a partner): nothing the walk
        // meets from here on is a match, and the walk would only cross to the first row or column.
        if (packed::value(cell) == row) {
            break;
        }
        switch (packed::source(cell)) {
            case packed::fromPreviousColumn:
                --column;
                break;
            case packed::fromPreviousRowAndColumn:
                --row;
                --column;
                known = knownColumn(row);
                break;
            default:  // fromPreviousRow
                --row;
                known = knownColumn(row);
                break;
        }
        if (column == known) {
            // The walk from here is known: the cell need not be read.
            Join stop{row, column, std::nullopt};
            if (run.open) {
                stop.openRun = IndexRange{run.lower, run.upper + 1};
            }
            return stop;
        }
        cell = matrix.cell(row, column);
        if (packed::source(cell) == packed::noSource) {
            break;
        }
    }
    run.close(ranges);
    return std::nullopt;
}

}  // namespace velmar
