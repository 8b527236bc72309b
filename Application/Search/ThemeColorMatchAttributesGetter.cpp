/*
 * Turns the caller's colour for a theme into underline attributes and hands out the kept result.
 */
#include "Application/Search/ThemeColorMatchAttributesGetter.h"

namespace velmar {

platform::TextAttributes ThemeColorMatchAttributesGetter::themeColorMatchAttributes(Theme theme) const {
    return underlinedMatch(underlineColorFunction_(theme));
}

const platform::TextAttributes& ThemeColorMatchAttributesGetter::getMatchAttributes(Theme theme) {
    // The memo's function captures this getter, so the memo must not outlive it.
    std::call_once(memoMade_, [this] {
        getMatchAttributes_ =
            std::make_unique<ThemeMemo>([this](Theme theme) { return themeColorMatchAttributes(theme); });
    });
    return (*getMatchAttributes_)(theme);
}

}  // namespace velmar
