/*
 * Shortens a title to what one line can show and passes the match ranges on unclipped.
 */
#include "Application/Switcher/MixedList/View/ShownTitle.h"

#include "Platform/Foundation/Graphemes.h"

namespace velmar {

HighlightedString shownTitle(std::string_view title, std::optional<IndexRanges> matches) {
    return HighlightedString{platform::text::oneLineBeginning(title, maxShownTitleCharacters), std::move(matches)};
}

}  // namespace velmar
