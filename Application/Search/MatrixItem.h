#pragma once

#include <cstdint>
#include <optional>
#include <ostream>

namespace velmar {

// The neighbour an edit-distance cell took its value from.
enum class MatrixItemSource : std::uint8_t { previousRow, previousColumn, previousRowAndColumn };

// One cell of an edit-distance matrix: its cost, where the cost came from (none in the first row and
// the first column), and whether the attribute character of its column equals the query character
// of its row.
struct MatrixItem {
    std::int64_t value = 0;
    std::optional<MatrixItemSource> source;
    bool isMatch = false;

    bool operator==(const MatrixItem&) const = default;
};

std::ostream& operator<<(std::ostream& out, MatrixItemSource source);
std::ostream& operator<<(std::ostream& out, const MatrixItem& item);

// A cell as it is stored: the three fields in 16 bits (value << 3 | source << 1 | isMatch, with
// source 0 for none and 1 + the case's position otherwise). A value counts unmatched query
// characters, so it never exceeds the query's length. Small cells keep a keystroke's rows (and
// the memory a search holds) small: at 10,000 items a row is some 370,000 cells.
using PackedMatrixItem = std::uint16_t;

namespace packed {

inline constexpr std::uint32_t noSource = 0;
inline constexpr std::uint32_t fromPreviousRow = 1;
inline constexpr std::uint32_t fromPreviousColumn = 2;
inline constexpr std::uint32_t fromPreviousRowAndColumn = 3;
// The largest value a packed cell holds, and so the longest query a matrix takes (beyond anything
// typed; the matrix computers stop the program on a longer one, and the searcher searches a longer
// query by its first this many characters).
inline constexpr std::uint32_t maximumValue = (1u << 13) - 1;

constexpr PackedMatrixItem make(std::uint32_t value, std::uint32_t source, bool isMatch) {
    return static_cast<PackedMatrixItem>((value << 3) | (source << 1) | (isMatch ? 1u : 0u));
}
constexpr std::uint32_t value(PackedMatrixItem item) {
    return item >> 3;
}
constexpr std::uint32_t source(PackedMatrixItem item) {
    return (item >> 1) & 3u;
}
constexpr bool isMatch(PackedMatrixItem item) {
    return (item & 1u) != 0;
}

MatrixItem unpack(PackedMatrixItem item);

}  // namespace packed
}  // namespace velmar
