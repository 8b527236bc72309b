#pragma once

#include <cstddef>
#include <memory>

namespace velmar {

// Keeps the memory of released row blocks for the next blocks, process-wide. A block is made on
// every keystroke and dropped on every deletion and at the end of every search; memory handed back
// to the system must be faulted in again page by page, which costs about as much as computing the
// row. Kept memory is bounded by `capacity`; beyond it, released memory goes back to the system.
class RowBlockMemory {
public:
    struct Buffer {
        std::unique_ptr<std::byte[]> bytes;
        std::size_t size = 0;
    };

    // Enough for the blocks of many deleted characters at 10,000 items (some 90 kB each), which
    // the retyped characters take again; beyond it, memory goes back to the system.
    static constexpr std::size_t capacity = 8u << 20;

    // A kept buffer of at least `size` bytes and not much more, or a new one. Thread-safe.
    static Buffer take(std::size_t size);
    // Keeps the buffer for a later block while the kept bytes stay within the capacity. Thread-safe.
    static void give(Buffer buffer);
    // Bytes kept now.
    static std::size_t keptBytes();
    // Gives every kept buffer back to the system (for benchmarks that measure memory).
    static void releaseKept();
};

}  // namespace velmar
