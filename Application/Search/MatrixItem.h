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

}  // namespace velmar
