/*
 * Turns page markup into styled text: each call makes a new renderer, gives it one set of
 * attributes per tag and renders the markup with it.
 */
#include "Application/PostOnboarding/PageTextStyle.h"

#include "Platform/Foundation/Font.h"
#include "Platform/Foundation/TextAttributes.h"
#include "Platform/UI/Text/TagMarkupRenderer.h"

namespace velmar {

platform::AttributedString styledPageText(std::string_view markup) {
    platform::TextAttributes heading;
    heading.font = platform::Font::boldSystemFont(22);
    platform::TextAttributes body;
    body.font = platform::Font::systemFont(16);
    return platform::ui::TagMarkupRenderer().style("h1", heading).style("p", body).render(markup);
}

}  // namespace velmar
