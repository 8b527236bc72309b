/*
 * Checks through the process-wide store that a released buffer serves a request close to its size
 * and that an oversized one is not kept. Byte counts are compared with a starting value because
 * the store is shared by both tests.
 */
#include "Application/Search/RowBlockMemory.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(RowBlockMemory, HandsReleasedMemoryToTheNextBlockOfAboutItsSize) {
    const std::size_t size = 777'777;
    auto first = RowBlockMemory::take(size);
    const std::byte* address = first.bytes.get();
    std::size_t before = RowBlockMemory::keptBytes();
    RowBlockMemory::give(std::move(first));
    EXPECT_EQ(RowBlockMemory::keptBytes(), before + size);

    // Far smaller blocks do not take it.
    auto small = RowBlockMemory::take(size / 2);
    // Half the size leaves 388,889 bytes spare, more than a quarter of the 388,888 asked for.
    EXPECT_NE(small.bytes.get(), address);
    // A block a little smaller does.
    auto again = RowBlockMemory::take(size - 1000);
    // Here 1,000 bytes are spare, well within a quarter of 776,777.
    EXPECT_EQ(again.bytes.get(), address);
    EXPECT_EQ(again.size, size);
    EXPECT_EQ(RowBlockMemory::keptBytes(), before);
}

TEST(RowBlockMemory, KeepsNoMoreThanItsCapacity) {
    auto huge = RowBlockMemory::take(RowBlockMemory::capacity + 1);
    std::size_t before = RowBlockMemory::keptBytes();
    RowBlockMemory::give(std::move(huge));
    EXPECT_EQ(RowBlockMemory::keptBytes(), before);
}

}  // namespace
}  // namespace velmar
