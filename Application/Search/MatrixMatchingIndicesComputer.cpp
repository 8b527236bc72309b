#include "Application/Search/MatrixMatchingIndicesComputer.h"

namespace velmar {

IndexRanges MatrixMatchingIndicesComputer::computeMatchingIndices(const EditDistanceMatrixView& matrix,
                                                                  std::size_t row,
                                                                  std::size_t column) const {
    IndexRanges ranges;
    computeMatchingIndices(matrix, row, column, ranges);
    return ranges;
}

void MatrixMatchingIndicesComputer::computeMatchingIndices(const EditDistanceMatrixView& matrix,
                                                           std::size_t row,
                                                           std::size_t column,
                                                           IndexRanges& ranges) const {
    PackedMatrixItem cell = matrix.cell(row, column);
    if (packed::source(cell) == packed::noSource) {
        return;
    }
    MatchRun run;
    while (true) {
        if (row == 0) {
            throw Error::sourceInFirstRow;
        }
        if (column == 0) {
            throw Error::sourceInFirstColumn;
        }
        run.step(cell, column, ranges);
        switch (packed::source(cell)) {
            case packed::fromPreviousColumn:
                --column;
                break;
            case packed::fromPreviousRowAndColumn:
                --row;
                --column;
                break;
            default:  // fromPreviousRow
                --row;
                break;
        }
        cell = matrix.cell(row, column);
        if (packed::source(cell) == packed::noSource) {
            break;
        }
    }
    run.close(ranges);
}

void MatrixMatchingIndicesComputer::join(const Join& join,
                                         bool joinCellIsMatch,
                                         std::span<const IndexRange> known,
                                         IndexRanges& ranges) {
    auto rest = known.begin();
    if (join.openRun) {
        if (joinCellIsMatch && rest != known.end()) {
            ranges.push_back({rest->lower, join.openRun->upper});
            ++rest;
        } else {
            ranges.push_back(*join.openRun);
        }
    }
    ranges.insert(ranges.end(), rest, known.end());
}

}  // namespace velmar
