#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "Application/Search/HighlightedString.h"

namespace velmar {

// The most characters of a title or name that a view of the switcher or the reporter shows on its
// one line: more than the widest of them holds.
inline constexpr std::size_t maxShownTitleCharacters = 512;

// A title (or name) as a one-line view shows it: its beginning of at most maxShownTitleCharacters
// characters, line breaks as spaces. Any client may set a title of a megabyte; the views keep and
// lay out only what they can show. Matched ranges beyond the beginning fall away when the text is
// attributed.
HighlightedString shownTitle(std::string_view title, std::optional<IndexRanges> matches = std::nullopt);

}  // namespace velmar
