#include "Application/Search/EditDistanceRowBlock.h"

#include <algorithm>

namespace velmar {

EditDistanceRowBlock::EditDistanceRowBlock(std::size_t cellCount, std::size_t matrixCount)
    : memory_(RowBlockMemory::take(matrixCount * sizeof(RowEnd) + cellCount * sizeof(PackedMatrixItem))),
      ends_(reinterpret_cast<RowEnd*>(memory_.bytes.get())),
      cells_(reinterpret_cast<PackedMatrixItem*>(memory_.bytes.get() + matrixCount * sizeof(RowEnd))),
      cellCount_(cellCount),
      matrixCount_(matrixCount) {
    static_assert(sizeof(RowEnd) % alignof(PackedMatrixItem) == 0, "the cells follow the ends aligned");
}

EditDistanceRowBlock::~EditDistanceRowBlock() {
    RowBlockMemory::give(std::move(memory_));
}

std::shared_ptr<EditDistanceRowBlock> EditDistanceRowBlock::firstRow(std::size_t cellCount,
                                                                     std::size_t matrixCount) {
    auto block = std::make_shared<EditDistanceRowBlock>(cellCount, matrixCount);
    std::fill_n(block->cells(), cellCount, packed::make(0, packed::noSource, false));
    std::fill_n(block->ends(), matrixCount, RowEnd{});
    return block;
}

}  // namespace velmar
