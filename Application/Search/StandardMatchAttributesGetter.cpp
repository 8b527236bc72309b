/*
 * Chooses the underline colour StandardMatchAttributesGetter uses by default; any theme but dark
 * gets black.
 */
#include "Application/Search/StandardMatchAttributesGetter.h"

namespace velmar {

platform::TextAttributes standardMatchAttributes(Theme theme) {
    return underlinedMatch(theme == Theme::dark ? platform::Color::white() : platform::Color::black());
}

}  // namespace velmar
