#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Application/Search/MatrixItem.h"
#include "Application/Search/RowBlockMemory.h"

namespace velmar {

// The smallest value of one matrix row and the leftmost column that holds it (where the walk back
// to the matched characters starts when the row is a matrix's last), and whether the row's query
// character occurs in the text at all. A row whose character does not occur is the row above plus
// one everywhere, with the same leftmost smallest column, and the walk from it finds the same
// ranges as the walk from the row above.
//
// It also says how the walk from the end cell begins, so that most walks need no cell at all: the
// end cell's match mark, and whether its value came from the previous row's end cell
// (whose own walk is the answer to the query one character shorter) and that cell's match mark.
struct RowEnd {
    std::uint32_t minimum = 0;
    std::uint32_t column = 0;
    bool hasEqualCharacter = false;
    bool isMatch = false;
    bool stepsOntoPreviousEnd = false;
    bool previousEndIsMatch = false;
};

// Row i of many matrices side by side in one block: each matrix owns a slice of `cells` (from its
// offset, one cell per column) and one entry of `ends`. A block is filled once, by the computer
// that makes it, and never changed afterwards, so matrices and matrix sets share blocks instead of
// copying cells: extending a matrix adds a block, trimming drops blocks.
class EditDistanceRowBlock {
public:
    // A block whose cells and ends are not set yet (the computer that makes it sets them all).
    EditDistanceRowBlock(std::size_t cellCount, std::size_t matrixCount);
    ~EditDistanceRowBlock();
    EditDistanceRowBlock(const EditDistanceRowBlock&) = delete;
    EditDistanceRowBlock& operator=(const EditDistanceRowBlock&) = delete;

    // The first row of every matrix: every cell 0, no source, no match; every row's end column 0.
    static std::shared_ptr<EditDistanceRowBlock> firstRow(std::size_t cellCount, std::size_t matrixCount);

    PackedMatrixItem* cells() { return cells_; }
    const PackedMatrixItem* cells() const { return cells_; }
    RowEnd* ends() { return ends_; }
    const RowEnd* ends() const { return ends_; }
    std::size_t cellCount() const { return cellCount_; }
    std::size_t matrixCount() const { return matrixCount_; }

    // Bytes held by the block's cells and ends.
    std::size_t byteCount() const {
        return cellCount_ * sizeof(PackedMatrixItem) + matrixCount_ * sizeof(RowEnd);
    }

private:
    RowBlockMemory::Buffer memory_;  // the ends, then the cells
    RowEnd* ends_;
    PackedMatrixItem* cells_;
    std::size_t cellCount_;
    std::size_t matrixCount_;
};

using RowBlockRef = std::shared_ptr<const EditDistanceRowBlock>;

}  // namespace velmar
