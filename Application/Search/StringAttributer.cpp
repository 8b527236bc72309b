/*
 * Leaves early with plain text when there is nothing to underline, otherwise maps each folded
 * range to a UTF-16 span and sets the theme's match attributes there.
 */
#include "Application/Search/StringAttributer.h"

#include "Application/Search/FoldedTextPositions.h"

namespace velmar {

platform::AttributedString StringAttributer::attributedString(const HighlightedString& string) const {
    platform::AttributedString attributed(string.string);
    if (!string.highlightedIndices) {
        return attributed;
    }
    if (getsSearchMatchStyle->getSearchMatchStyle() == SearchMatchStyle::none) {
        return attributed;
    }
    const auto& attributes = getsMatchAttributes->getMatchAttributes(getsTheme->getTheme());
    // An empty list is tested only after the style and theme were read; an absent one returns
    // before either.
    if (string.highlightedIndices->empty()) {
        return attributed;
    }
    FoldedTextPositions positions(string.string);
    for (const auto& range : *string.highlightedIndices) {
        if (auto span = positions.utf16Range(range)) {
            attributed.setAttributes(attributes, *span);
        }
    }
    return attributed;
}

}  // namespace velmar
