#include "Support/Base/Heap.h"

#include <malloc.h>

namespace base {

bool keepFreedHeapForReuse() {
    // Blocks up to 32 MB (a window picture is a few) come from the heap and are reused; the heap
    // keeps up to 256 MB free at its top before it shrinks by itself.
    constexpr int mapThreshold = 32 * 1024 * 1024;
    constexpr int trimThreshold = 256 * 1024 * 1024;
    const bool mapped = mallopt(M_MMAP_THRESHOLD, mapThreshold) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, trimThreshold) == 1;
    // One arena: memory freed at the top of a thread's own arena stays resident under a trim
    // threshold this high, and trimming the heap does not reach it.
    const bool oneArena = mallopt(M_ARENA_MAX, 1) == 1;
    return mapped && trimmed && oneArena;
}

bool giveFreedHeapBack() {
    return malloc_trim(0) == 1;
}

}  // namespace base
