#pragma once

#include <cstddef>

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
};

}  // namespace velmar
