/*
 * Checks render() through the plain string it yields and the attributes at chosen positions. Most
 * cases share pageRenderer(), which styles only h1 and p, so other tags show inherited or default
 * attributes.
 */
#include "Platform/UI/Text/TagMarkupRenderer.h"

#include <gtest/gtest.h>

namespace platform::ui {
namespace {

TagMarkupRenderer pageRenderer() {
    TextAttributes heading;
    heading.font = Font::boldSystemFont(22);
    TextAttributes body;
    body.font = Font::systemFont(16);
    return TagMarkupRenderer().style("h1", heading).style("p", body);
}

TEST(TagMarkupRenderer, GivesHeadingsAndParagraphsTheirStylesOnLinesOfTheirOwn) {
    auto text =
        pageRenderer().render("<h1>Start Velmar\n   when you log in?</h1>\n<p>Velmar is   ready.</p>");
    // The heading is 29 units long, the line feed sits at 29 and the paragraph starts at 30. The
    // line feed between the two tags adds no second break.
    EXPECT_EQ(text.string(), "Start Velmar when you log in?\nVelmar is ready.");
    EXPECT_EQ(text.attribute(fontAttributeName, 0), Font::boldSystemFont(22));
    EXPECT_EQ(text.attribute(fontAttributeName, 30), Font::systemFont(16));
    TextRange heading;
    text.attribute(fontAttributeName, 3, &heading);
    EXPECT_EQ(heading, (TextRange{0, 29}));
}

TEST(TagMarkupRenderer, HandlesEntitiesBreaksEmphasisLinksAndUnknownTags) {
    auto text = pageRenderer().render(
        "<html><head><title>x</title><style>p{}</style></head><body><p>Tom &amp; Jerry&#x2019;s "
        "<b>bold</b><br>next <a href=\"https://example.com/?a=1&amp;b=2\">link</a> "
        "<span>kept</span></p></body></html>");
    EXPECT_EQ(text.string(), "Tom & Jerry\u2019s bold\nnext link kept");
    auto bold = text.string().find("bold");
    EXPECT_EQ(text.attribute(fontAttributeName, bold), Font::systemFont(16, Font::Weight::bold));
    // Attribute positions count UTF-16 units, so the offset is looked up in utf16(), where the
    // curly apostrophe before it is one unit instead of three bytes.
    std::size_t link = text.utf16().find(u"link");
    EXPECT_EQ(text.attribute(linkAttributeName, link), "https://example.com/?a=1&b=2");
    EXPECT_EQ(text.attribute(linkAttributeName, 0), std::nullopt);
}

TEST(TagMarkupRenderer, ReferencesToNoCharacterBecomeTheReplacementCharacter) {
    // A surrogate half and a number past the last character: each is U+FFFD, never ill-formed
    // UTF-8.
    auto text = pageRenderer().render("<p>&#xD800;|&#x110000;|&#1114112;|&#65;</p>");
    // 1114112 is 0x110000 in decimal, so both spellings fail the range check in decodeEntity().
    // 0xD800 passes that check and is replaced in appendUtf8().
    EXPECT_EQ(text.string(), "\uFFFD|\uFFFD|\uFFFD|A");
}

TEST(TagMarkupRenderer, TextOutsideStyledTagsHasTheDefaultAttributes) {
    TextAttributes fallback;
    fallback.font = Font::systemFont(13);
    auto text = pageRenderer().defaultAttributes(fallback).render(
        "Plain <p>styled</p><ul><li>one</li><li>two</li></ul>");
    // The blank after "Plain" goes with the line break, and the break after the last item is
    // trimmed by finish().
    EXPECT_EQ(text.string(), "Plain\nstyled\n\u2022 one\n\u2022 two");
    EXPECT_EQ(text.attribute(fontAttributeName, 0), Font::systemFont(13));
    EXPECT_EQ(pageRenderer().render("").string(), "");
}

}  // namespace
}  // namespace platform::ui
