/*
 * The constructor builds a table from folded positions to displayed characters; utf16Range looks
 * up both ends of a range there and has the text index turn those characters into UTF-16 units.
 */
#include "Application/Search/FoldedTextPositions.h"

#include "Application/Search/CharacterSequence.h"
#include "Application/Search/SearchableAttribute.h"
#include "Platform/Foundation/Graphemes.h"

namespace velmar {

FoldedTextPositions::FoldedTextPositions(std::string_view text) : index_(text) {
    auto characters = platform::text::graphemeClusters(text);
    for (std::size_t character = 0; character < characters.size(); ++character) {
        auto folded = CharacterSequence(SearchableAttribute::folding(characters[character])).size();
        // A character that folds to two is entered twice and one that folds to nothing is left
        // out: "aßb" gives 0, 1, 1, 2.
        sourceCharacter_.insert(sourceCharacter_.end(), folded, character);
    }
    if (sourceCharacter_.size() != CharacterSequence(SearchableAttribute::folding(text)).size()) {
        sourceCharacter_.resize(characters.size());
        for (std::size_t character = 0; character < characters.size(); ++character) {
            sourceCharacter_[character] = character;
        }
    }
}

std::optional<platform::TextRange> FoldedTextPositions::utf16Range(const IndexRange& range) const {
    std::size_t upper = std::min(range.upper, sourceCharacter_.size());
    if (range.lower >= upper) {
        return std::nullopt;
    }
    std::size_t first = sourceCharacter_[range.lower];
    // The upper bound is exclusive, hence the - 1: in "aßb" the folded range [2, 3) gives the
    // whole of character 1.
    std::size_t last = sourceCharacter_[upper - 1];
    auto span = index_.utf16RangeForGraphemes(first, last + 1);
    if (span.empty()) {
        return std::nullopt;
    }
    return span;
}

}  // namespace velmar
