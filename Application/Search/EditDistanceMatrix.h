#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "Application/Search/EditDistanceRowBlock.h"
#include "Application/Search/MatrixItem.h"

namespace velmar {

// The smallest value of one matrix row and the leftmost column that holds it (where the walk back
// to the matched characters starts when the row is a matrix's last), whether that cell is a match,
// and whether the row's query character occurs in the text at all. A row whose character does not
// occur is the row above plus one everywhere, with the same leftmost smallest column, and the walk
// from it finds the same ranges as the walk from the row above.
struct RowEnd {
    std::uint32_t minimum = 0;
    std::uint32_t column = 0;
    bool isMatch = false;
    bool hasEqualCharacter = false;
};

// Where a cell's value came from, given what the two rows' bits say around it: whether the cell to
// the left holds one less than the cell diagonally above (`leftIsLower`), whether the cell above
// does (`aboveIsLower`: the row above's common subsequence grows at this column), and whether the
// two characters are equal. The smallest of the three candidates wins; on a tie the diagonal wins
// over the cell above, which wins over the cell to the left.
constexpr MatrixItemSource matrixItemSource(bool leftIsLower, bool aboveIsLower, bool isMatch) {
    // Against the diagonal's value: the left candidate adds 1 − leftIsLower, the one above
    // 1 − aboveIsLower, the diagonal 0 when the characters are equal and 1 otherwise.
    if (leftIsLower && !isMatch) {
        return aboveIsLower ? MatrixItemSource::previousRow : MatrixItemSource::previousColumn;
    }
    return isMatch || !aboveIsLower ? MatrixItemSource::previousRowAndColumn : MatrixItemSource::previousRow;
}

// A read-only look at one matrix whose rows lie in row blocks (one block per row, the matrix's
// columns at `offset` in each). Cells are worked out from the rows' bits when asked for. Valid
// while whoever handed it out keeps the blocks.
class EditDistanceMatrixView {
public:
    EditDistanceMatrixView(const RowBlockRef* rows,
                           std::size_t rowCount,
                           std::size_t offset,
                           std::size_t columnCount)
        : rows_(rows), rowCount_(rowCount), offset_(offset), columnCount_(columnCount) {}

    std::size_t rowCount() const { return rowCount_; }
    std::size_t columnCount() const { return columnCount_; }

    // The length of the longest common subsequence of the first `row` query characters and the
    // first `column` text characters.
    std::uint32_t common(std::size_t row, std::size_t column) const {
        return rowBits::count(rows_[row]->growth(), offset_ + 1, offset_ + column + 1);
    }
    // Whether that length grows at `column` (false for column 0).
    bool grows(std::size_t row, std::size_t column) const {
        return rowBits::test(rows_[row]->growth(), offset_ + column);
    }
    // Whether the text character of `column` is the query character of `row` (false in the first
    // row and the first column).
    bool isMatch(std::size_t row, std::size_t column) const {
        return rowBits::test(rows_[row]->matches(), offset_ + column);
    }
    // Whether the row's query character occurs in the text.
    bool hasEqualCharacter(std::size_t row) const {
        return rowBits::any(rows_[row]->matches(), offset_ + 1, offset_ + columnCount_);
    }
    // The first column after `column` whose text character is the row's query character; 0 when
    // there is none.
    std::size_t firstMatchAfter(std::size_t row, std::size_t column) const {
        return rowBits::lowest(rows_[row]->matches(), offset_ + column + 1, offset_ + columnCount_, offset_) -
               offset_;
    }
    std::uint32_t value(std::size_t row, std::size_t column) const {
        return static_cast<std::uint32_t>(row) - common(row, column);
    }
    MatrixItem item(std::size_t row, std::size_t column) const;

    // The leftmost column holding the row's smallest value: the last column where the common
    // subsequence grows (it never shrinks along a row), column 0 when it never does.
    std::size_t endColumn(std::size_t row) const {
        const std::size_t last =
            rowBits::highest(rows_[row]->growth(), offset_ + 1, offset_ + columnCount_, offset_);
        return last - offset_;
    }
    RowEnd end(std::size_t row) const;

    // The block that holds a row, and where the matrix's column 0 lies in it: for walks that read
    // many cells of one row.
    const EditDistanceRowBlock& block(std::size_t row) const { return *rows_[row]; }
    std::size_t offset() const { return offset_; }

private:
    const RowBlockRef* rows_;
    std::size_t rowCount_;
    std::size_t offset_;
    std::size_t columnCount_;
};

// An edit-distance matrix between a folded query and a folded attribute text: one row per query
// character after the first row, one column per text character after the first column. A value:
// rows are immutable blocks shared between copies, so extending a matrix never changes a copy held
// elsewhere and copies no row.
class EditDistanceMatrix {
public:
    // The longest query a matrix takes, far beyond anything typed: each row costs memory for every
    // item, so the searcher searches a longer (pasted) query by its first this many characters,
    // and the matrix computers stop the program on a longer one.
    static constexpr std::size_t maximumQueryLength = (1u << 13) - 1;

    // The matrix of the empty query for a text of `textLength` characters: the first row alone,
    // textLength + 1 cells of value 0 without source or match.
    explicit EditDistanceMatrix(std::size_t textLength);
    // The matrix whose row i is the slice of rows[i] at `offset`.
    EditDistanceMatrix(std::vector<RowBlockRef> rows, std::size_t offset, std::size_t columnCount);

    std::size_t rowCount() const { return rows_.size(); }
    std::size_t columnCount() const { return columnCount_; }

    MatrixItem item(std::size_t row, std::size_t column) const { return view().item(row, column); }
    std::vector<MatrixItem> row(std::size_t row) const;
    EditDistanceMatrixView view() const { return {rows_.data(), rows_.size(), offset_, columnCount_}; }

    const std::vector<RowBlockRef>& rowBlocks() const { return rows_; }
    std::size_t offset() const { return offset_; }

    // Same shape and equal cells.
    bool operator==(const EditDistanceMatrix& other) const;

private:
    std::vector<RowBlockRef> rows_;
    std::size_t offset_ = 0;
    std::size_t columnCount_ = 0;
};

std::ostream& operator<<(std::ostream& out, const EditDistanceMatrix& matrix);

}  // namespace velmar
