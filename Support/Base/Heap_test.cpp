#include "Support/Base/Heap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

double residentMegabytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    unsigned long resident = 0;
    if (statm == nullptr) {
        return 0;
    }
    if (std::fscanf(statm, "%lu %lu", &pages, &resident) != 2) {
        resident = 0;
    }
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// 200 MB in blocks of about 20 KB, written and freed, as a burst of list building leaves them.
void allocateTouchAndFree() {
    std::vector<void*> blocks;
    for (int index = 0; index < 10000; ++index) {
        const std::size_t size = 20000 + static_cast<std::size_t>(index % 997);
        void* block = std::malloc(size);
        std::memset(block, 1, size);
        blocks.push_back(block);
    }
    for (void* block : blocks) {
        std::free(block);
    }
}

// In a process of its own, so that no arena made by an earlier test is there.
int keptThenGivenBack(bool onWorkerThread) {
    base::keepFreedHeapForReuse();
    const double before = residentMegabytes();
    if (onWorkerThread) {
        std::thread(allocateTouchAndFree).join();
    } else {
        allocateTouchAndFree();
    }
    const double kept = residentMegabytes();
    base::giveFreedHeapBack();
    const double after = residentMegabytes();
    std::fprintf(stderr, "resident MB: before %.1f, after the burst %.1f, given back %.1f\n", before, kept, after);
    // Between bursts the memory is kept for the next one; once given back, the burst leaves
    // (almost) nothing resident.
    return kept - before > 150 && after - before < 20 ? 0 : 1;
}

// Under a sanitizer its own allocator stands in for the C library's, which this is about.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif
#else
constexpr bool kSanitizedAllocator = false;
#endif

TEST(HeapDeathTest, WhatABurstFreedIsKeptUntilGivenBackOnAnyThread) {
    if (kSanitizedAllocator) {
        GTEST_SKIP() << "a sanitizer's allocator replaces the C library's";
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const bool onWorkerThread : {false, true}) {
        SCOPED_TRACE(onWorkerThread ? "worker thread" : "main thread");
        EXPECT_EXIT(std::_Exit(keptThenGivenBack(onWorkerThread)), ::testing::ExitedWithCode(0), "resident MB");
    }
}

}  // namespace
