#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "Application/Search/IndexRange.h"
#include "Platform/Foundation/TextIndex.h"
#include "Platform/Foundation/TextRange.h"

namespace velmar {

// Where the characters of a text's folded form (as the search folds it) lie in the text itself.
// The search reports positions of folded characters; an attributed string counts UTF-16 code units
// of the displayed text, and the two differ as soon as a character before a match takes two code
// units (most emoji) or folding changes the number of characters ("ß" folds to "ss", a lone
// combining mark disappears).
//
// Each displayed character is folded on its own, so every folded position is traced to the
// character it came from; should the folded characters not add up to the folding of the whole
// text, positions are taken as displayed characters one for one.
class FoldedTextPositions {
public:
    explicit FoldedTextPositions(std::string_view text);

    // The UTF-16 span of the displayed characters that the folded positions [lower, upper) come
    // from. The part of the range beyond the folded text is dropped; nothing when none of it lies
    // in the text.
    std::optional<platform::TextRange> utf16Range(const IndexRange& range) const;

private:
    platform::text::TextIndex index_;
    // For each folded position, the displayed character it came from.
    std::vector<std::size_t> sourceCharacter_;
};

}  // namespace velmar
