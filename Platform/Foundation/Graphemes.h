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

}  // namespace platform::text
