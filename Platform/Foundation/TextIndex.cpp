/*
 * Builds parallel tables of where each code point begins in UTF-8 and UTF-16, plus a table of the
 * code point at which each character begins. A conversion finds its position in one table and
 * reads the same position in another, so the code point index is the link between all three ways
 * of counting. The tables are filled in the constructor, ascend strictly and close with an entry
 * for the end of the text; the binary searches and the length getters depend on that.
 */
#include "Platform/Foundation/TextIndex.h"

#include <algorithm>

#include "Platform/Foundation/Graphemes.h"
#include "Platform/Foundation/Unicode.h"

namespace platform::text {
namespace {

// Finds exact entries only, so an offset inside a code point gives nothing.
std::optional<std::size_t> positionOf(const std::vector<std::size_t>& sorted, std::size_t value) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), value);
    if (it == sorted.end() || *it != value) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - sorted.begin());
}

// The index of the last entry <= value.
std::size_t floorPosition(const std::vector<std::size_t>& sorted, std::size_t value) {
    // The search stops one past the wanted entry: in {0, 1, 3, 7, 8} the value 5 stops at position
    // 3, which gives 2.
    auto it = std::upper_bound(sorted.begin(), sorted.end(), value);
    return it == sorted.begin() ? 0 : static_cast<std::size_t>(it - sorted.begin()) - 1;
}

}  // namespace

TextIndex::TextIndex(std::string_view text) {
    std::u16string utf16;
    // Enough for any text, since no code point takes more UTF-16 units than it takes bytes.
    utf16.reserve(text.size());
    std::size_t byteOffset = 0;
    while (byteOffset < text.size()) {
        codePointUtf8_.push_back(byteOffset);
        codePointUtf16_.push_back(utf16.size());
        auto decoded = decodeUtf8(text, byteOffset);
        // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
        // and 0xDE00.
        if (decoded.codePoint >= 0x10000) {
            const char32_t v = decoded.codePoint - 0x10000;
            utf16 += static_cast<char16_t>(0xD800 + (v >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            utf16 += static_cast<char16_t>(decoded.codePoint);
        }
        // Advances by the bytes consumed, so offsets refer to the original text even where
        // ill-formed bytes became U+FFFD.
        byteOffset += decoded.byteCount;
    }
    // The closing entries let the end of the text convert like any other boundary, and an empty
    // text still has one entry.
    codePointUtf8_.push_back(text.size());
    codePointUtf16_.push_back(utf16.size());

    // Character boundaries always fall on code-point boundaries, so each maps to a code point.
    for (std::size_t unitOffset : graphemeBoundariesUtf16(utf16)) {
        graphemeCodePoint_.push_back(*positionOf(codePointUtf16_, unitOffset));
    }
}

std::optional<std::size_t> TextIndex::utf16OffsetForUtf8Offset(std::size_t byteOffset) const {
    auto position = positionOf(codePointUtf8_, byteOffset);
    if (!position) {
        return std::nullopt;
    }
    return codePointUtf16_[*position];
}

std::optional<std::size_t> TextIndex::utf8OffsetForUtf16Offset(std::size_t unitOffset) const {
    auto position = positionOf(codePointUtf16_, unitOffset);
    if (!position) {
        return std::nullopt;
    }
    return codePointUtf8_[*position];
}

std::optional<std::size_t> TextIndex::utf8OffsetForGrapheme(std::size_t graphemeIndex) const {
    // An index equal to the count is allowed, because it reads the closing entry.
    if (graphemeIndex > graphemeCount()) {
        return std::nullopt;
    }
    return codePointUtf8_[graphemeCodePoint_[graphemeIndex]];
}

std::optional<std::size_t> TextIndex::utf16OffsetForGrapheme(std::size_t graphemeIndex) const {
    if (graphemeIndex > graphemeCount()) {
        return std::nullopt;
    }
    return codePointUtf16_[graphemeCodePoint_[graphemeIndex]];
}

std::size_t TextIndex::graphemeIndexForUtf16Offset(std::size_t unitOffset) const {
    if (unitOffset >= utf16Length()) {
        return graphemeCount();
    }
    // Rounds down twice, from unit to code point and then to character: in "e" plus U+0301, unit 1
    // is code point 1, which belongs to character 0.
    return floorPosition(graphemeCodePoint_, floorPosition(codePointUtf16_, unitOffset));
}

std::size_t TextIndex::graphemeIndexForUtf8Offset(std::size_t byteOffset) const {
    if (byteOffset >= utf8Length()) {
        return graphemeCount();
    }
    return floorPosition(graphemeCodePoint_, floorPosition(codePointUtf8_, byteOffset));
}

TextRange TextIndex::utf16RangeForGraphemes(std::size_t lower, std::size_t upper) const {
    // The lower bound is clipped first because std::clamp needs its limits in order; a reversed
    // range such as (2, 1) then becomes empty at 2.
    lower = std::min(lower, graphemeCount());
    upper = std::clamp(upper, lower, graphemeCount());
    return TextRange::fromBounds(*utf16OffsetForGrapheme(lower), *utf16OffsetForGrapheme(upper));
}

TextRange TextIndex::utf8RangeForUtf16Range(TextRange range) const {
    const std::size_t lowerUnit = std::min(range.location, utf16Length());
    const std::size_t upperUnit = std::min(range.end(), utf16Length());
    const std::size_t lower = codePointUtf8_[floorPosition(codePointUtf16_, lowerUnit)];
    // The upper bound moves forward to the next code-point boundary.
    auto it = std::lower_bound(codePointUtf16_.begin(), codePointUtf16_.end(), upperUnit);
    // The iterator is never the end, since the clipped bound is at most the last entry.
    const std::size_t upper = codePointUtf8_[static_cast<std::size_t>(it - codePointUtf16_.begin())];
    return TextRange::fromBounds(lower, upper);
}

}  // namespace platform::text
