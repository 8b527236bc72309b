#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "Application/Search/EditDistanceRowBlock.h"
#include "Application/Search/MatrixItem.h"

namespace velmar {

// A read-only look at one matrix whose rows lie in row blocks (one block per row, the matrix's
// cells at `offset` in each). Valid while whoever handed it out keeps the blocks.
class EditDistanceMatrixView {
public:
    EditDistanceMatrixView(const RowBlockRef* rows,
                           std::size_t rowCount,
                           std::size_t offset,
                           std::size_t columnCount,
                           std::size_t slot)
        : rows_(rows), rowCount_(rowCount), offset_(offset), columnCount_(columnCount), slot_(slot) {}

    std::size_t rowCount() const { return rowCount_; }
    std::size_t columnCount() const { return columnCount_; }

    const PackedMatrixItem* row(std::size_t row) const { return rows_[row]->cells() + offset_; }
    PackedMatrixItem cell(std::size_t row, std::size_t column) const { return this->row(row)[column]; }
    MatrixItem item(std::size_t row, std::size_t column) const { return packed::unpack(cell(row, column)); }
    // The smallest value of the row and the leftmost column that holds it.
    RowEnd end(std::size_t row) const { return rows_[row]->ends()[slot_]; }

private:
    const RowBlockRef* rows_;
    std::size_t rowCount_;
    std::size_t offset_;
    std::size_t columnCount_;
    std::size_t slot_;
};

// An edit-distance matrix between a folded query and a folded attribute text: one row per query
// character after the first row, one column per text character after the first column. A value:
// rows are immutable blocks shared between copies, so extending a matrix never changes a copy held
// elsewhere and copies no cell.
class EditDistanceMatrix {
public:
    // The matrix of the empty query for a text of `textLength` characters: the first row alone,
    // textLength + 1 cells of value 0 without source or match.
    explicit EditDistanceMatrix(std::size_t textLength);
    // The matrix whose row i is the slice of rows[i] at `offset`, with its row ends at `slot`.
    EditDistanceMatrix(std::vector<RowBlockRef> rows,
                       std::size_t offset,
                       std::size_t columnCount,
                       std::size_t slot);

    std::size_t rowCount() const { return rows_.size(); }
    std::size_t columnCount() const { return columnCount_; }

    MatrixItem item(std::size_t row, std::size_t column) const { return view().item(row, column); }
    std::vector<MatrixItem> row(std::size_t row) const;
    EditDistanceMatrixView view() const { return {rows_.data(), rows_.size(), offset_, columnCount_, slot_}; }

    const std::vector<RowBlockRef>& rowBlocks() const { return rows_; }
    std::size_t offset() const { return offset_; }
    std::size_t slot() const { return slot_; }

    // Same shape and equal cells.
    bool operator==(const EditDistanceMatrix& other) const;

private:
    std::vector<RowBlockRef> rows_;
    std::size_t offset_ = 0;
    std::size_t columnCount_ = 0;
    std::size_t slot_ = 0;
};

std::ostream& operator<<(std::ostream& out, const EditDistanceMatrix& matrix);

}  // namespace velmar
