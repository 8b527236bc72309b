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
// Each cell remembers which neighbour its value came from (on a tie the diagonal wins over the cell
// above, which wins over the cell to the left) and whether its two characters are equal; the walk
// back to the matched characters follows these marks.
//
// No state: one instance serves every searcher.
class EditDistanceMatrixComputer {
public:
    // `matrix` extended with a row for every character of the folded `query` that has no row yet,
    // against the folded attribute text `attribute`. Rows already present are kept as they are.
    // A matrix without rows, one whose columns do not fit the attribute, or a query shorter than
    // the rows beyond the first is a programming error that stops the program.
    EditDistanceMatrix computeMatrixRows(const EditDistanceMatrix& matrix,
                                         const CharacterSequence& query,
                                         const CharacterSequence& attribute) const;

    // The cell rule for one row: fills `row` (text.size() + 1 cells) from the row above, `previous`,
    // whose end is `previousEnd`, for the query character `character`, and returns the row's end:
    // its smallest value with the leftmost column holding it, and how the walk from there begins.
    RowEnd computeRow(const PackedMatrixItem* previous,
                      const RowEnd& previousEnd,
                      PackedMatrixItem* row,
                      CharacterID character,
                      std::span<const CharacterID> text) const;
};

}  // namespace velmar
