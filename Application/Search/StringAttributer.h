#pragma once

#include <memory>

#include "Application/Search/GetsMatchAttributes.h"
#include "Application/Search/HighlightedMatchAttributesGetter.h"
#include "Application/Search/HighlightedString.h"
#include "Application/Search/StandardMatchAttributesGetter.h"
#include "Application/Search/ThemeColorMatchAttributesGetter.h"
#include "Application/Theme/GetsSearchMatchStyle.h"
#include "Application/Theme/GetsTheme.h"
#include "Platform/Foundation/AttributedString.h"

namespace velmar {

// Turns a text with its matched ranges into an attributed string with the matched characters
// underlined for the current theme, or not at all when the match style is none. The style and the
// theme are read afresh at every call that has ranges to apply. Only the underline is decided here;
// the caller styles the rest.
//
// The ranges count characters of the folded text (as the search reports them); each is traced back
// to the displayed characters it came from and applied over their UTF-16 span, and what lies
// beyond the text is dropped.
struct StringAttributer {
    std::shared_ptr<GetsTheme> getsTheme;
    std::shared_ptr<GetsMatchAttributes> getsMatchAttributes;
    std::shared_ptr<GetsSearchMatchStyle> getsSearchMatchStyle;

    // A new attributed string of the text at every call.
    platform::AttributedString attributedString(const HighlightedString& string) const;
};

// Kept beside the attributers of every container that makes switcher cells; it has no state and
// no operations.
class RangeMapper {};

}  // namespace velmar
