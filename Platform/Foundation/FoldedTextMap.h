#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/TextComparison.h"
#include "Platform/Foundation/TextIndex.h"
#include "Platform/Foundation/TextRange.h"

// Leads positions in the folded form of a text back to the text itself. The search reports matched
// characters as positions of `folding(text, options)`; to underline them in the displayed text they
// must become UTF-16 ranges of the text, which differ as soon as a character before the match takes
// two code units (an emoji) or folds into another number of characters ("ß" into "ss", a lone
// accent into nothing).
//
// Each character of the text is folded on its own; the folded characters it yields come from it.
// When that does not reproduce the folded text character for character (a removed accent between
// two jamo lets them join into one syllable), the map is not aligned and maps nothing.
namespace platform::text {

class FoldedTextMap {
public:
    FoldedTextMap(std::string_view text, CompareOptions options);

    bool aligned() const { return aligned_; }
    std::size_t foldedCount() const { return origins_.size(); }

    // The index of the character of the text that folded character `position` comes from.
    std::optional<std::size_t> originOf(std::size_t position) const;

    // The UTF-16 range of the text covering the characters that the folded positions [lower, upper)
    // come from, clipped to the folded text; nothing when the map is not aligned or nothing is left.
    std::optional<TextRange> utf16RangeForFoldedRange(std::size_t lower, std::size_t upper) const;

private:
    TextIndex index_;
    std::vector<std::size_t> origins_;
    bool aligned_ = false;
};

}  // namespace platform::text
