/*
 * Appends to an interrupted walk's ranges the known ranges of the cell it reached.
 */
#include "Application/Search/MatrixMatchingIndicesComputer.h"

namespace velmar {

void MatrixMatchingIndicesComputer::join(const Join& join,
                                         bool joinCellIsMatch,
                                         std::span<const IndexRange> known,
                                         IndexRanges& ranges) {
    auto rest = known.begin();
    if (join.openRun) {
        if (joinCellIsMatch && rest != known.end()) {
            // Walks go right to left, so the known range lies below the open run: [2, 4) and [4,
            // 6) become [2, 6).
            ranges.push_back({rest->lower, join.openRun->upper});
            ++rest;
        } else {
            ranges.push_back(*join.openRun);
        }
    }
    ranges.insert(ranges.end(), rest, known.end());
}

}  // namespace velmar
