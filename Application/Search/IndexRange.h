#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

namespace velmar {

// A half-open range of positions, `lower ..< upper`: the matched characters of a searched text.
// Positions count characters (grapheme clusters) of the text that was searched, from 0.
struct IndexRange {
    std::size_t lower = 0;
    std::size_t upper = 0;

    std::size_t count() const { return upper > lower ? upper - lower : 0; }
    bool empty() const { return upper <= lower; }

    bool operator==(const IndexRange&) const = default;
};

using IndexRanges = std::vector<IndexRange>;

inline std::ostream& operator<<(std::ostream& out, const IndexRange& range) {
    return out << range.lower << "..<" << range.upper;
}

}  // namespace velmar
