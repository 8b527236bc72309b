#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 and UTF-16 conversions shared by the text services. Texts are UTF-8 at every interface;
// an ill-formed sequence counts as one U+FFFD REPLACEMENT CHARACTER per maximal ill-formed
// subpart (the Unicode Standard's recommended practice), everywhere the same, so that offsets
// computed by one function agree with every other.
namespace platform::text {

struct DecodedCodePoint {
    char32_t codePoint;     // U+FFFD for an ill-formed sequence
    std::size_t byteCount;  // bytes consumed, at least 1
    bool wellFormed;
};

// Decodes the code point that starts at `offset` (< text.size()).
DecodedCodePoint decodeUtf8(std::string_view text, std::size_t offset);

bool isValidUtf8(std::string_view text);

std::u16string utf16FromUtf8(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string utf8FromUtf16(std::u16string_view text);

// A surrogate half or a number beyond U+10FFFF is no character: it is written as U+FFFD, so
// the text stays well-formed UTF-8.
void appendUtf8(std::string& out, char32_t codePoint);

// The number of UTF-16 code units of the text.
std::size_t utf16Length(std::string_view text);

}  // namespace platform::text
