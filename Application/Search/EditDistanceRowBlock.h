#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Application/Search/RowBlockMemory.h"

namespace velmar {

// Bit vectors of a row, a word at a time; bit b is bit b % 64 of word b / 64.
namespace rowBits {

using Word = std::uint64_t;
inline constexpr std::size_t wordBits = 64;

constexpr std::size_t wordCount(std::size_t bitCount) {
    return (bitCount + wordBits - 1) / wordBits;
}

// The set bits of a word. Written out rather than std::popcount: without an instruction set that
// has a population count, the compiler calls a library routine for it, and the walks back count
// bits at nearly every step.
inline std::uint32_t popcount(Word bits) {
#if defined(__POPCNT__) || !(defined(__x86_64__) || defined(__i386__))
    return static_cast<std::uint32_t>(std::popcount(bits));
#else
    bits = bits - ((bits >> 1) & 0x5555555555555555ull);
    bits = (bits & 0x3333333333333333ull) + ((bits >> 2) & 0x3333333333333333ull);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<std::uint32_t>((bits * 0x0101010101010101ull) >> 56);
#endif
}

inline bool test(const Word* words, std::size_t bit) {
    return ((words[bit / wordBits] >> (bit % wordBits)) & 1u) != 0;
}

// The bits of word `word` that lie in [from, to).
inline Word within(std::size_t word, std::size_t from, std::size_t to) {
    const std::size_t first = word * wordBits;
    Word mask = ~Word{0};
    if (from > first) {
        mask &= ~Word{0} << (from - first);
    }
    if (to < first + wordBits) {
        mask &= (Word{1} << (to - first)) - 1;
    }
    return mask;
}

// The set bits in [from, to).
inline std::uint32_t count(const Word* words, std::size_t from, std::size_t to) {
    if (from >= to) {
        return 0;
    }
    const std::size_t first = from / wordBits;
    const std::size_t last = (to - 1) / wordBits;
    std::uint32_t total = 0;
    for (std::size_t word = first; word <= last; ++word) {
        total += popcount(words[word] & within(word, from, to));
    }
    return total;
}

inline bool any(const Word* words, std::size_t from, std::size_t to) {
    if (from >= to) {
        return false;
    }
    const std::size_t first = from / wordBits;
    const std::size_t last = (to - 1) / wordBits;
    for (std::size_t word = first; word <= last; ++word) {
        if ((words[word] & within(word, from, to)) != 0) {
            return true;
        }
    }
    return false;
}

// The highest set bit in [from, to), or `none` when there is none.
inline std::size_t highest(const Word* words, std::size_t from, std::size_t to, std::size_t none) {
    if (from >= to) {
        return none;
    }
    const std::size_t first = from / wordBits;
    for (std::size_t word = (to - 1) / wordBits + 1; word-- > first;) {
        if (const Word bits = words[word] & within(word, from, to); bits != 0) {
            return word * wordBits + (wordBits - 1 - static_cast<std::size_t>(std::countl_zero(bits)));
        }
    }
    return none;
}

// The highest bit in [from, to) that is set in either of two bit vectors, or `none` when there is
// none.
inline std::size_t highestOfEither(const Word* first,
                                   const Word* second,
                                   std::size_t from,
                                   std::size_t to,
                                   std::size_t none) {
    if (from >= to) {
        return none;
    }
    const std::size_t low = from / wordBits;
    for (std::size_t word = (to - 1) / wordBits + 1; word-- > low;) {
        if (const Word bits = (first[word] | second[word]) & within(word, from, to); bits != 0) {
            return word * wordBits + (wordBits - 1 - static_cast<std::size_t>(std::countl_zero(bits)));
        }
    }
    return none;
}

// The lowest set bit in [from, to), or `none` when there is none.
inline std::size_t lowest(const Word* words, std::size_t from, std::size_t to, std::size_t none) {
    if (from >= to) {
        return none;
    }
    const std::size_t last = (to - 1) / wordBits;
    for (std::size_t word = from / wordBits; word <= last; ++word) {
        if (const Word bits = words[word] & within(word, from, to); bits != 0) {
            return word * wordBits + static_cast<std::size_t>(std::countr_zero(bits));
        }
    }
    return none;
}

// `count` bits of `source` from bit `from` into `target` from bit 0; the target's bits beyond them
// in its last word are cleared.
inline void copy(const Word* source, std::size_t from, std::size_t count, Word* target) {
    const std::size_t shift = from % wordBits;
    const Word* start = source + from / wordBits;
    for (std::size_t word = 0; word < wordCount(count); ++word) {
        Word bits = start[word] >> shift;
        // The next word's low bits fill the top, unless they lie beyond the bits copied.
        if (shift != 0 && word * wordBits + wordBits - shift < count) {
            bits |= start[word + 1] << (wordBits - shift);
        }
        target[word] = bits & within(word, 0, count);
    }
}

}  // namespace rowBits

// Row i of many matrices side by side in one block, as two bit vectors over the columns of all of
// them (a matrix owns bits offset to offset + text length; the bit of its column 0 is always
// clear):
// - `growth`: set at column j when the longest common subsequence of the first i query characters
//   grows by one from the first j − 1 to the first j text characters. The cell at column j holds
//   i minus the set bits of the row up to j, and its source follows from the two rows' bits around
//   it (EditDistanceMatrixView).
// - `matches`: set at column j when the text character of that column is the row's query character.
// A bit where a cell used to be: the rows of a keystroke at 10,000 items are some 90 kilobytes
// instead of megabytes, written in a few instructions per 64 columns and read back from cache.
//
// A block is filled once, by the computer that makes it, and never changed afterwards, so matrices
// and matrix sets share blocks instead of copying them: extending a matrix adds a block, trimming
// drops blocks.
class EditDistanceRowBlock {
public:
    using Word = rowBits::Word;

    // A block of `cellCount` columns whose bits are not set yet (the computer that makes it sets
    // them all).
    explicit EditDistanceRowBlock(std::size_t cellCount);
    ~EditDistanceRowBlock();
    EditDistanceRowBlock(const EditDistanceRowBlock&) = delete;
    EditDistanceRowBlock& operator=(const EditDistanceRowBlock&) = delete;

    // The first row of every matrix: nothing grows, nothing matches (every cell 0, no source).
    static std::shared_ptr<EditDistanceRowBlock> firstRow(std::size_t cellCount);

    Word* growth() { return growth_; }
    const Word* growth() const { return growth_; }
    Word* matches() { return matches_; }
    const Word* matches() const { return matches_; }
    std::size_t cellCount() const { return cellCount_; }
    std::size_t wordCount() const { return rowBits::wordCount(cellCount_); }

    // Bytes held by the block's bits.
    std::size_t byteCount() const { return 2 * wordCount() * sizeof(Word); }

private:
    RowBlockMemory::Buffer memory_;  // the growth words, then the match words
    Word* growth_;
    Word* matches_;
    std::size_t cellCount_;
};

using RowBlockRef = std::shared_ptr<const EditDistanceRowBlock>;

}  // namespace velmar
