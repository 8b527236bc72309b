#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// User-perceived characters: extended grapheme clusters (Unicode Standard Annex 29), with ICU's
// rules. An accented letter written as a base and combining marks, a Hangul syllable written as
// conjoining jamo, an emoji with modifiers or joined by ZERO WIDTH JOINER, a flag made of two
// regional indicators and CR LF are each one character.
namespace platform::text {

// The byte offsets of the boundaries, from 0 to text.size() inclusive; {0} for an empty text.
std::vector<std::size_t> graphemeBoundaries(std::string_view text);

// The characters of the text in order, each as it stands in the text (not normalised), so that
// joining them gives the text back.
std::vector<std::string> graphemeClusters(std::string_view text);

std::size_t graphemeCount(std::string_view text);

// The UTF-16 offsets of the boundaries of a UTF-16 text, from 0 to its length inclusive.
std::vector<std::size_t> graphemeBoundariesUtf16(std::u16string_view text);

// The most UTF-16 code units kept of one character on a line: a letter under thousands of
// combining marks keeps its first ones. Room enough for any character of real text (the longest
// emoji sequences take 14 units; a letter takes a handful of marks).
inline constexpr std::size_t maxUnitsPerShownCharacter = 32;

// The beginning of a text laid out as one line: at most `maxCharacters` characters (grapheme
// clusters), each of at most maxUnitsPerShownCharacter units, every line break (CR LF, CR, LF,
// VT, FF, NEL, LINE and PARAGRAPH SEPARATOR) made one space. Only the beginning that can be kept
// is read, so the cost is bounded whatever the text's length.
struct OneLineBeginning {
    std::u16string text;
    // For each offset of the part of the text read (0 to readLength inclusive), the offset in
    // `text` where it went: the place of a dropped unit is where the next kept one goes.
    std::vector<std::size_t> offsets;
    std::size_t readLength = 0;
    // Whether characters, or parts of one, were left out.
    bool cut = false;

    // Where an offset of the original text went (the end of `text` for offsets past the part read).
    std::size_t offsetFor(std::size_t original) const {
        return original < offsets.size() ? offsets[original] : text.size();
    }
};
OneLineBeginning oneLineBeginningUtf16(std::u16string_view text, std::size_t maxCharacters);

// The same for a UTF-8 text, as UTF-8: what a title shown on one line needs of it.
std::string oneLineBeginning(std::string_view text, std::size_t maxCharacters, bool* cut = nullptr);

}  // namespace platform::text
