/*
 * Folds each character separately to record where the folded ones came from, and keeps that record
 * if folding the whole text agrees.
 */
#include "Platform/Foundation/FoldedTextMap.h"

#include <algorithm>

#include "Platform/Foundation/Graphemes.h"

namespace platform::text {

FoldedTextMap::FoldedTextMap(std::string_view text, CompareOptions options) : index_(text) {
    const auto characters = graphemeClusters(text);
    std::string joined;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const std::string folded = folding(characters[i], options);
        origins_.insert(origins_.end(), graphemeCount(folded), i);
        joined += folded;
    }
    const std::string whole = folding(text, options);
    // Equal texts are not enough: pieces may join into fewer characters than were counted
    // separately.
    aligned_ = joined == whole && graphemeCount(whole) == origins_.size();
    if (!aligned_) {
        origins_.clear();
    }
}

std::optional<std::size_t> FoldedTextMap::originOf(std::size_t position) const {
    if (position >= origins_.size()) {
        return std::nullopt;
    }
    return origins_[position];
}

std::optional<TextRange> FoldedTextMap::utf16RangeForFoldedRange(std::size_t lower, std::size_t upper) const {
    upper = std::min(upper, origins_.size());
    if (!aligned_ || lower >= upper) {
        return std::nullopt;
    }
    // For "Straße" and [4, 7) the origins are 4 and 5; adding 1 makes the end exclusive, giving
    // characters [4, 6).
    return index_.utf16RangeForGraphemes(origins_[lower], origins_[upper - 1] + 1);
}

}  // namespace platform::text
