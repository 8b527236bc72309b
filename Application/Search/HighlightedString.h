#pragma once

#include <optional>
#include <string>

#include "Application/Search/IndexRange.h"

namespace velmar {

// A text to show with the ranges of it that the current query matched. Absent ranges mean there is
// no match information (the list is not being searched, or the text took no part in the match).
struct HighlightedString {
    std::string string;
    std::optional<IndexRanges> highlightedIndices;
};

}  // namespace velmar
