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
    if (query.size() > EditDistanceMatrix::maximumQueryLength) {
        base::stopOnBrokenInvariant(
            "computeMatrixRows(_:query:attribute:): the query is too long for a matrix");
    }
    if (query.size() + 1 == matrix.rowCount()) {
        return matrix;
    }
    const std::size_t columns = matrix.columnCount();
    std::vector<RowBlockRef> rows;
    rows.reserve(query.size() + 1);
    if (matrix.offset() == 0) {
        // The new rows sit at the start of blocks of their own, where the matrix's rows sit too.
        rows = matrix.rowBlocks();
    } else {
        // Rows taken from a shared block keep their place there; a matrix's slices must share one
        // offset, so such a matrix is copied into blocks of its own once, before extending.
        for (const auto& shared : matrix.rowBlocks()) {
            auto block = std::make_shared<EditDistanceRowBlock>(columns);
            rowBits::copy(shared->growth(), matrix.offset(), columns, block->growth());
            rowBits::copy(shared->matches(), matrix.offset(), columns, block->matches());
            rows.push_back(std::move(block));
        }
    }
    // The text laid out as the columns of a block of this one matrix.
    const std::size_t words = rowBits::wordCount(columns);
    std::vector<Word> textColumns(words, 0);
    for (std::size_t column = 1; column < columns; ++column) {
        textColumns[column / rowBits::wordBits] |= Word{1} << (column % rowBits::wordBits);
    }
    std::vector<std::uint32_t> occurrences;
    for (std::size_t row = matrix.rowCount(); row <= query.size(); ++row) {
        occurrences.clear();
        for (std::size_t column = 1; column < columns; ++column) {
            if (attribute[column - 1] == query[row - 1]) {
                occurrences.push_back(static_cast<std::uint32_t>(column));
            }
        }
        auto block = std::make_shared<EditDistanceRowBlock>(columns);
        computeRow(rows.back()->growth(), block->growth(), block->matches(), occurrences, textColumns);
        rows.push_back(std::move(block));
    }
    return EditDistanceMatrix(std::move(rows), 0, columns);
}

void EditDistanceMatrixComputer::computeRow(const Word* previousGrowth,
                                            Word* growth,
                                            Word* matches,
                                            std::span<const std::uint32_t> occurrences,
                                            std::span<const Word> textColumns) const {
    const std::size_t words = textColumns.size();
    std::fill_n(matches, words, Word{0});
    for (const std::uint32_t column : occurrences) {
        matches[column / rowBits::wordBits] |= Word{1} << (column % rowBits::wordBits);
    }
    // The bit-parallel update of a longest-common-subsequence row, 64 columns at a time. With
    // `still` set where the row above does not grow and `advancing` the part of it where the text
    // holds the query character:
    //     next still = (still + advancing) | (still & ~equal)
    // Each run of columns where the row above does not grow ends at a column where it does (or at
    // the end of the text). When the run holds the query character, this row grows at its first
    // occurrence there instead of at the run's end: the addition carries that bit through the run
    // to its end, and the second term sets the run's other columns back. A run that reaches the
    // end of the text carries out of it, and the row grows once more. The carry runs across words
    // but never into the next matrix: a matrix's column 0 is clear in `still` and in `advancing`,
    // so a carry arriving there stops, and the bit it sets there is cleared with the others
    // outside the texts.
    Word carry = 0;
    for (std::size_t word = 0; word < words; ++word) {
        const Word columns = textColumns[word];
        const Word equal = matches[word] & columns;
        const Word still = ~previousGrowth[word] & columns;
        const Word advancing = still & equal;
        Word sum = 0;
        const bool carriedOnce = __builtin_add_overflow(still, advancing, &sum);
        const bool carriedTwice = __builtin_add_overflow(sum, carry, &sum);
        carry = (carriedOnce || carriedTwice) ? 1 : 0;
        const Word nextStill = (sum | (still & ~equal)) & columns;
        growth[word] = ~nextStill & columns;
        matches[word] = equal;
    }
}

}  // namespace velmar
