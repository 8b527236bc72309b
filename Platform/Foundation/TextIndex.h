#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/TextRange.h"

// The three ways of counting positions in one text, and the conversions between them: UTF-8 byte
// offsets (the strings at every interface), UTF-16 code-unit offsets (attributed strings and their
// ranges) and grapheme indices (user-perceived characters, what the search counts). Built once per
// text; every conversion is then a binary search.
//
// A boundary is an offset at which a code point (for UTF-8 and UTF-16) or a character (for
// graphemes) begins, or the end of the text. Converting an offset that is no boundary in its own
// counting (a byte inside a code point, the low half of a surrogate pair) gives nothing.
namespace platform::text {

class TextIndex {
public:
    explicit TextIndex(std::string_view text);

    std::size_t utf8Length() const { return codePointUtf8_.back(); }
    std::size_t utf16Length() const { return codePointUtf16_.back(); }
    std::size_t codePointCount() const { return codePointUtf8_.size() - 1; }
    std::size_t graphemeCount() const { return graphemeCodePoint_.size() - 1; }

    std::optional<std::size_t> utf16OffsetForUtf8Offset(std::size_t byteOffset) const;
    std::optional<std::size_t> utf8OffsetForUtf16Offset(std::size_t unitOffset) const;

    // Where the character of that index begins; the text's end for index == graphemeCount().
    std::optional<std::size_t> utf8OffsetForGrapheme(std::size_t graphemeIndex) const;
    std::optional<std::size_t> utf16OffsetForGrapheme(std::size_t graphemeIndex) const;

    // The index of the character that holds this code unit (or byte); graphemeCount() at or past
    // the end. Works for any offset, boundary or not.
    std::size_t graphemeIndexForUtf16Offset(std::size_t unitOffset) const;
    std::size_t graphemeIndexForUtf8Offset(std::size_t byteOffset) const;

    // The UTF-16 span of the characters [lower, upper), clipped to the text: characters past the
    // end are dropped, so the result never reaches beyond utf16Length().
    TextRange utf16RangeForGraphemes(std::size_t lower, std::size_t upper) const;
    // The UTF-8 span [location, end) of a UTF-16 range, clipped to the text; a bound inside a
    // surrogate pair widens the span to the whole code point.
    TextRange utf8RangeForUtf16Range(TextRange range) const;

private:
    // One entry per code point plus one for the end.
    std::vector<std::size_t> codePointUtf8_;
    std::vector<std::size_t> codePointUtf16_;
    // Code-point index of each character's start, plus the code-point count.
    std::vector<std::size_t> graphemeCodePoint_;
};

}  // namespace platform::text
