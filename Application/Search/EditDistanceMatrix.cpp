#include "Application/Search/EditDistanceMatrix.h"

namespace velmar {

EditDistanceMatrix::EditDistanceMatrix(std::size_t textLength)
    : rows_{EditDistanceRowBlock::firstRow(textLength + 1, 1)}, columnCount_(textLength + 1) {}

EditDistanceMatrix::EditDistanceMatrix(std::vector<RowBlockRef> rows,
                                       std::size_t offset,
                                       std::size_t columnCount,
                                       std::size_t slot)
    : rows_(std::move(rows)), offset_(offset), columnCount_(columnCount), slot_(slot) {}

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
    auto mine = view();
    auto theirs = other.view();
    for (std::size_t row = 0; row < rowCount(); ++row) {
        for (std::size_t column = 0; column < columnCount(); ++column) {
            if (mine.cell(row, column) != theirs.cell(row, column)) {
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
