#pragma once

#include <span>

#include "Application/Search/CharacterSequence.h"
#include "Application/Search/EditDistanceMatrix.h"

namespace velmar {

// Builds edit-distance matrices one query character (one row) at a time. Skipping a character of
// the attribute costs nothing, so a cell counts the query characters, in order, that found no
// partner in the attribute text up to its column: row i, column j holds i minus the length of the
// longest common subsequence of the first i query characters and the first j text characters.
//
// Each cell has a source (which neighbour its value came from: on a tie the diagonal wins over the
// cell above, which wins over the cell to the left) and a match mark (whether its two characters
// are equal); the walk back to the matched characters follows them. Both follow from the rows'
// bits (EditDistanceRowBlock), which are all a row stores.
//
// No state: one instance serves every searcher.
class EditDistanceMatrixComputer {
public:
    using Word = rowBits::Word;

    // `matrix` extended with a row for every character of the folded `query` that has no row yet,
    // against the folded attribute text `attribute`. Rows already present are kept as they are.
    // A matrix without rows, one whose columns do not fit the attribute, or a query shorter than
    // the rows beyond the first is a programming error that stops the program.
    EditDistanceMatrix computeMatrixRows(const EditDistanceMatrix& matrix,
                                         const CharacterSequence& query,
                                         const CharacterSequence& attribute) const;

    // The cell rule for one row of many matrices side by side: fills the row's `growth` and
    // `matches` bits for a query character from the growth bits of the row above. `occurrences`
    // holds the columns whose text character is the query character, ascending; `textColumns` a bit
    // for every column that has a text character: all but each matrix's column 0, and none beyond
    // the last matrix.
    void computeRow(const Word* previousGrowth,
                    Word* growth,
                    Word* matches,
                    std::span<const std::uint32_t> occurrences,
                    std::span<const Word> textColumns) const;
};

}  // namespace velmar
