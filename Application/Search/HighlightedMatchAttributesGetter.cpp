/*
 * Hands underlinedMatch white whatever the theme, so the parameter stays unnamed.
 */
#include "Application/Search/HighlightedMatchAttributesGetter.h"

namespace velmar {

platform::TextAttributes highlightedMatchAttributes(Theme) {
    return underlinedMatch(platform::Color::white());
}

}  // namespace velmar
