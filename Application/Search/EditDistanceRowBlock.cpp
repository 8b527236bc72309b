/*
 * Gives a row block its storage: one RowBlockMemory buffer split into two equal runs of words,
 * handed back on destruction.
 */
#include "Application/Search/EditDistanceRowBlock.h"

#include <algorithm>

namespace velmar {

// The initializers rely on the members' declaration order. For 65 columns each bit vector takes
// two words, so 32 bytes are requested.
EditDistanceRowBlock::EditDistanceRowBlock(std::size_t cellCount)
    : memory_(RowBlockMemory::take(2 * rowBits::wordCount(cellCount) * sizeof(Word))),
      growth_(reinterpret_cast<Word*>(memory_.bytes.get())),
      matches_(growth_ + rowBits::wordCount(cellCount)),
      cellCount_(cellCount) {}

EditDistanceRowBlock::~EditDistanceRowBlock() {
    RowBlockMemory::give(std::move(memory_));
}

std::shared_ptr<EditDistanceRowBlock> EditDistanceRowBlock::firstRow(std::size_t cellCount) {
    auto block = std::make_shared<EditDistanceRowBlock>(cellCount);
    std::fill_n(block->growth(), block->wordCount(), Word{0});
    std::fill_n(block->matches(), block->wordCount(), Word{0});
    return block;
}

}  // namespace velmar
