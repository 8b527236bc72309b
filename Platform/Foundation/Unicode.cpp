/*
 * Converts between UTF-8 and UTF-16 and checks UTF-8. The functions that read UTF-8 step through
 * the text with decodeUtf8 and advance by its byteCount, so they agree on where a character starts
 * and how many replacements damaged input yields. In the other direction utf8FromUtf16 joins
 * surrogate pairs and hands each code point to appendUtf8. No state is kept between calls.
 */
#include "Platform/Foundation/Unicode.h"

namespace platform::text {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

bool inRange(unsigned char byte, unsigned char low, unsigned char high) {
    return byte >= low && byte <= high;
}

}  // namespace

// The lead byte fixes the number of trail bytes, its own payload bits and the range of the first
// trail byte; each trail byte then adds six bits. E2 82 AC runs 0x2, 0x82, 0x20AC. The lead is
// read before any size check, so an offset at the end is not allowed.
DecodedCodePoint decodeUtf8(std::string_view text, std::size_t offset) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    std::size_t trailCount = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t value = 0;
    // C0 and C1 are left out because they could only spell characters below 0x80 in two bytes.
    if (inRange(lead, 0xC2, 0xDF)) {
        trailCount = 1;
        value = lead & 0x1F;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        trailCount = 2;
        value = lead & 0x0F;
        if (lead == 0xE0) {
            low = 0xA0;  // no overlong forms
        } else if (lead == 0xED) {
            high = 0x9F;  // no surrogates
        }
    } else if (inRange(lead, 0xF0, 0xF4)) {
        trailCount = 3;
        value = lead & 0x07;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;  // nothing above U+10FFFF
        }
    } else {
        return {replacementCharacter, 1, false};
    }
    std::size_t consumed = 1;
    for (std::size_t i = 0; i < trailCount; ++i) {
        const std::size_t at = offset + consumed;
        if (at >= text.size()) {
            return {replacementCharacter, consumed, false};
        }
        const unsigned char trail = byte(at);
        // The narrowed range applies to the first trail byte alone. A byte that fails is not
        // consumed, so it is decoded next as a lead: E2 82 41 gives one U+FFFD of two bytes, then
        // "A".
        if (!inRange(trail, i == 0 ? low : 0x80, i == 0 ? high : 0xBF)) {
            return {replacementCharacter, consumed, false};
        }
        value = (value << 6) | (trail & 0x3F);
        ++consumed;
    }
    return {value, consumed, true};
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto decoded = decodeUtf8(text, i);
        if (!decoded.wellFormed) {
            return false;
        }
        i += decoded.byteCount;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        c = 0xFFFD;  // a surrogate half or beyond the last character: no character to write
    }
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string utf16FromUtf8(std::string_view text) {
    std::u16string out;
    // Enough for the whole result: a unit comes from at least one byte, and a surrogate pair from
    // four.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto decoded = decodeUtf8(text, i);
        if (decoded.codePoint >= 0x10000) {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            const char32_t v = decoded.codePoint - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(decoded.codePoint);
        }
        i += decoded.byteCount;
    }
    return out;
}

std::string utf8FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // The bound on i + 1 comes first, so a high surrogate at the end is not paired with a unit
        // past the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = replacementCharacter;
        }
        appendUtf8(out, c);
    }
    return out;
}

std::size_t utf16Length(std::string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto decoded = decodeUtf8(text, i);
        // Must use the same limit as utf16FromUtf8, or lengths and converted texts would differ.
        length += decoded.codePoint >= 0x10000 ? 2 : 1;
        i += decoded.byteCount;
    }
    return length;
}

}  // namespace platform::text
