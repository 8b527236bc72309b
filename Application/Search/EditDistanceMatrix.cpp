/*
 * Works out cells, row ends and printable rows from the growth and match bits that the row blocks
 * hold. A cell is its row number minus the growth bits set up to its column, so no value is stored
 * anywhere. The view does this reading through a raw pointer to the matrix's row list, and the
 * matrix makes a fresh view for each call, which must not outlive that list.
 */
#include "Application/Search/EditDistanceMatrix.h"

namespace velmar {

MatrixItem EditDistanceMatrixView::item(std::size_t row, std::size_t column) const {
    // The borders are answered first because the code below reads row - 1 and column - 1, which
    // would wrap around at 0.
    if (row == 0) {
        return MatrixItem{0, std::nullopt, false};
    }
    if (column == 0) {
        return MatrixItem{static_cast<std::int64_t>(row), std::nullopt, false};
    }
    const bool match = isMatch(row, column);
    // The left cell is row - common(row, column - 1), the diagonal one row - 1 - common(row - 1,
    // column - 1). One more query character adds at most 1 to the common length, so if the lengths
    // differ the two cells are equal, otherwise the left one is one higher.
    const bool leftIsLower = common(row, column - 1) != common(row - 1, column - 1);
    return MatrixItem{value(row, column), matrixItemSource(leftIsLower, grows(row - 1, column), match),
                      match};
}

RowEnd EditDistanceMatrixView::end(std::size_t row) const {
    const auto* growth = rows_[row]->growth();
    RowEnd end;
    // Counting the growth bits of the whole row gives the common length at its last column, the
    // greatest in the row. For "ab" against "cab", row 2 grows at columns 2 and 3: the minimum is
    // 2 - 2 = 0, at column 3.
    end.minimum =
        static_cast<std::uint32_t>(row) - rowBits::count(growth, offset_ + 1, offset_ + columnCount_);
    end.column = static_cast<std::uint32_t>(endColumn(row));
    end.isMatch = isMatch(row, end.column);
    end.hasEqualCharacter = hasEqualCharacter(row);
    return end;
}

// The offset stays 0, which lets computeMatrixRows share this first row instead of copying it.
EditDistanceMatrix::EditDistanceMatrix(std::size_t textLength)
    : rows_{EditDistanceRowBlock::firstRow(textLength + 1)}, columnCount_(textLength + 1) {}

EditDistanceMatrix::EditDistanceMatrix(std::vector<RowBlockRef> rows,
                                       std::size_t offset,
                                       std::size_t columnCount)
    : rows_(std::move(rows)), offset_(offset), columnCount_(columnCount) {}

std::vector<MatrixItem> EditDistanceMatrix::row(std::size_t row) const {
    std::vector<MatrixItem> items;
    items.reserve(columnCount_);
    auto view = this->view();
    for (std::size_t column = 0; column < columnCount_; ++column) {
        items.push_back(view.item(row, column));
    }
    return items;
}

bool EditDistanceMatrix::operator==(const EditDistanceMatrix& other) const {
    if (rowCount() != other.rowCount() || columnCount() != other.columnCount()) {
        return false;
    }
    // A row's bits fix every cell of it (with the row above), and the first rows are equal.
    auto mine = view();
    auto theirs = other.view();
    for (std::size_t row = 1; row < rowCount(); ++row) {
        for (std::size_t column = 1; column < columnCount(); ++column) {
            // Compared column by column, since the two matrices may lie at different offsets in
            // their blocks and their words need not line up.
            if (mine.grows(row, column) != theirs.grows(row, column) ||
                mine.isMatch(row, column) != theirs.isMatch(row, column)) {
                return false;
            }
        }
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const EditDistanceMatrix& matrix) {
    out << "EditDistanceMatrix(" << matrix.rowCount() << "x" << matrix.columnCount() << ")";
    for (std::size_t row = 0; row < matrix.rowCount(); ++row) {
        out << "\n ";
        for (const auto& item : matrix.row(row)) {
            out << " " << item;
        }
    }
    return out;
}

}  // namespace velmar
