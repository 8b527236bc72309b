#pragma once

#include <string_view>

namespace velmar {

// Whether the characters a query matched are underlined. Stored as the case name.
enum class SearchMatchStyle { none, underlineMatching };

constexpr std::string_view name(SearchMatchStyle style) {
    return style == SearchMatchStyle::none ? "none" : "underlineMatching";
}

}  // namespace velmar
