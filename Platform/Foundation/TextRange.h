#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

// A span of a text as a start and a length, counted in UTF-16 code units where it designates
// part of an attributed string (the matched-range code and the text system count that way).
namespace platform {

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;

    static TextRange fromBounds(std::size_t lower, std::size_t upper) {
        return {lower, upper > lower ? upper - lower : 0};
    }

    std::size_t end() const { return location + length; }
    bool empty() const { return length == 0; }
    bool contains(std::size_t index) const { return index >= location && index < end(); }

    // The part of the range that lies within [0, textLength); nothing when none of it does.
    std::optional<TextRange> clipped(std::size_t textLength) const {
        if (location >= textLength) {
            return std::nullopt;
        }
        return fromBounds(location, std::min(end(), textLength));
    }

    bool operator==(const TextRange&) const = default;
};

}  // namespace platform
