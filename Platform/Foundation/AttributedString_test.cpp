/*
 * Pins down how an attributed text splits, merges and joins its attribute runs as it is edited.
 * Each test builds a small text, changes attributes or characters through ranges of location and
 * length, then compares the whole list of runs with the one expected, so a run that should have
 * joined its neighbour fails as surely as a wrong attribute. Ranges and indexes count UTF-16 code
 * units while texts go in and come out as UTF-8, and several tests use a character outside the
 * basic plane to tell the two apart. Colours and fonts are tested at the end because run
 * comparison depends on their equality.
 */
#include "Platform/Foundation/AttributedString.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/Unicode.h"

namespace platform {
namespace {

// Sets two attributes at once, so that a test can take one away and check that the other stays.
TextAttributes underline(Color color) {
    TextAttributes attributes;
    attributes.underlineColor = color;
    attributes.underlineStyle = UnderlineStyle::single;
    return attributes;
}

TextAttributes withFont(Font font) {
    TextAttributes attributes;
    attributes.font = font;
    return attributes;
}

TEST(AttributedString, SetAttributesReplacesWhatTheSpanCarried) {
    AttributedString text("Safari", withFont(Font::systemFont(14)));
    // The expected first run holds no font at all: the given set takes the place of the old one
    // rather than being laid over it. "Saf" changes and "ari" keeps its font as {3, 3}.
    text.setAttributes(underline(Color::black()), {0, 3});

    EXPECT_EQ(text.runs(), (std::vector<AttributeRun>{{{0, 3}, underline(Color::black())},
                                                      {{3, 3}, withFont(Font::systemFont(14))}}))
        << text.description();
}

TEST(AttributedString, AddAttributeMergesIntoWhatTheSpanCarried) {
    AttributedString text("Safari", withFont(Font::systemFont(14)));
    text.addAttribute(underlineStyleAttributeName, UnderlineStyle::single, {0, 3});

    // Starts from the original font and adds the style, since a single added attribute must leave
    // the others of the span alone.
    auto expected = withFont(Font::systemFont(14));
    expected.underlineStyle = UnderlineStyle::single;
    EXPECT_EQ(text.runs(),
              (std::vector<AttributeRun>{{{0, 3}, expected}, {{3, 3}, withFont(Font::systemFont(14))}}))
        << text.description();
}

TEST(AttributedString, OverlappingRangesWithTheSameAttributesFormOneRun) {
    AttributedString text("Safari");
    text.setAttributes(underline(Color::white()), {0, 3});
    // The second range covers indexes 2 to 4 and shares index 2 with the first, so the union is
    // {0, 5}. Only the last letter is left over, as a run with no attributes.
    text.setAttributes(underline(Color::white()), {2, 3});
    EXPECT_EQ(text.runs(), (std::vector<AttributeRun>{{{0, 5}, underline(Color::white())}, {{5, 1}, {}}}))
        << text.description();
}

TEST(AttributedString, ASplitRunJoinsAgainWhenItsMiddleGetsTheSameAttributesBack) {
    AttributedString text("abcdef", withFont(Font::systemFont(12)));
    text.setAttributes(underline(Color::black()), {2, 2});
    // Proves that the text really was split into {0, 2}, {2, 2} and {4, 2}. Without this the check
    // for a single run below would also pass if the first change had done nothing.
    ASSERT_EQ(text.runs().size(), 3u) << text.description();
    text.setAttributes(withFont(Font::systemFont(12)), {2, 2});
    EXPECT_EQ(text.runs(), (std::vector<AttributeRun>{{{0, 6}, withFont(Font::systemFont(12))}}));
    // Equality must not depend on the edits a text has been through, only on its characters and
    // runs.
    EXPECT_EQ(text, AttributedString("abcdef", withFont(Font::systemFont(12))));
}

TEST(AttributedString, ParagraphStyleOverTheWholeTextKeepsTheMatchUnderlines) {
    // What the previews do: underline the matched characters, then centre the whole text.
    AttributedString text("Notes");
    text.setAttributes(underline(Color::black()), {1, 2});
    text.addAttribute(paragraphStyleAttributeName, ParagraphStyle::centered(), {0, text.length()});

    TextAttributes centred;
    centred.paragraphStyle = ParagraphStyle::centered();
    auto underlinedAndCentred = underline(Color::black());
    underlinedAndCentred.paragraphStyle = ParagraphStyle::centered();
    // All three runs now share the paragraph style, yet they must not join, because the middle one
    // still differs by its underline.
    EXPECT_EQ(text.runs(), (std::vector<AttributeRun>{
                               {{0, 1}, centred}, {{1, 2}, underlinedAndCentred}, {{3, 2}, centred}}))
        << text.description();
}

TEST(AttributedString, RangesPastTheEndAreClipped) {
    AttributedString text("abc");
    // Only two characters follow index 1, so the length of 100 is cut to 2 and the run becomes {1,
    // 2}.
    text.setAttributes(underline(Color::black()), {1, 100});
    text.setAttributes(underline(Color::white()), {3, 1});  // starts at the end: nothing
    // A location beyond the end is passed over as well; a white underline anywhere in the runs
    // would mean it had been moved back into the text.
    text.setAttributes(underline(Color::white()), {7, 2});
    EXPECT_EQ(text.runs(), (std::vector<AttributeRun>{{{0, 1}, {}}, {{1, 2}, underline(Color::black())}}));
}

TEST(AttributedString, RangesCountUtf16CodeUnits) {
    AttributedString text("\U0001F600ab");
    // The emoji takes two code units and the letters one each, which makes 4, although the UTF-8
    // form has six bytes.
    ASSERT_EQ(text.length(), 4u);
    text.addAttribute(foregroundColorAttributeName, Color::gray(), {0, 2});
    TextRange effective;
    // Index 1 is the second half of the surrogate pair. It answers like the first half, and the
    // effective range covers both.
    EXPECT_EQ(text.attribute(foregroundColorAttributeName, 1, &effective), Color::gray());
    EXPECT_EQ(effective, (TextRange{0, 2}));
    EXPECT_EQ(text.attribute(foregroundColorAttributeName, 2), std::nullopt);
    EXPECT_EQ(text.string(), "\U0001F600ab");
}

TEST(AttributedString, AttributesAtAnIndexAndTheirEffectiveRange) {
    AttributedString text("abcdef");
    text.addAttribute(fontAttributeName, Font::boldSystemFont(22), {0, 4});
    // The font covers 0 to 3 and the link 2 to 5, which gives three runs: font alone {0, 2}, both
    // {2, 2}, link alone {4, 2}.
    text.addAttribute(linkAttributeName, std::string("https://example.com"), {2, 4});

    TextRange run;
    // Asking for all attributes reports the run itself, so the range is the narrow {2, 2} even
    // though the font and the link each reach further.
    auto attributes = text.attributesAtIndex(3, &run);
    EXPECT_EQ(run, (TextRange{2, 2}));
    EXPECT_EQ(attributes.font, Font::boldSystemFont(22));
    EXPECT_EQ(attributes.link, "https://example.com");

    // One attribute's span runs over neighbouring runs that hold the same value for it.
    TextRange fontSpan;
    EXPECT_EQ(text.attribute(fontAttributeName, 3, &fontSpan), Font::boldSystemFont(22));
    EXPECT_EQ(fontSpan, (TextRange{0, 4}));
    TextRange noFontSpan;
    // A missing attribute has a span too: the stretch around the index where it is absent, here
    // the two characters that carry only the link.
    EXPECT_EQ(text.attribute(fontAttributeName, 5, &noFontSpan), std::nullopt);
    EXPECT_EQ(noFontSpan, (TextRange{4, 2}));

    TextRange past;
    // Index 6 equals the length, so no character is there. The answer is an empty set with an
    // empty range at that position.
    EXPECT_TRUE(text.attributesAtIndex(6, &past).empty());
    EXPECT_EQ(past, (TextRange{6, 0}));
}

TEST(AttributedString, RemoveAttributeLeavesTheOthers) {
    AttributedString text("abcd", underline(Color::black()));
    // Only the colour goes from the first half. The style that stays is enough to keep it a run
    // apart from the untouched second half.
    text.removeAttribute(underlineColorAttributeName, {0, 2});
    TextAttributes styleOnly;
    styleOnly.underlineStyle = UnderlineStyle::single;
    EXPECT_EQ(text.runs(),
              (std::vector<AttributeRun>{{{0, 2}, styleOnly}, {{2, 2}, underline(Color::black())}}));
}

TEST(AttributedString, AppendingJoinsEqualNeighbours) {
    AttributedString text("Editor", withFont(Font::systemFont(14)));
    // Text appended without attributes stays plain and does not take on the font before it. If it
    // did, it would join the first run and the count below would be 3.
    text.append(" - ");
    // The lambda is called on the spot, to build the attribute set within the argument list.
    text.append("https://example.com", [] {
        TextAttributes link;
        link.link = "https://example.com";
        return link;
    }());
    text.append("\n\n");
    EXPECT_EQ(text.string(), "Editor - https://example.com\n\n");
    // The runs are "Editor" {0, 6}, the separator {6, 3}, the link {9, 19} and the line breaks
    // {28, 2}. The count is asserted first because the lines after it index into the list.
    ASSERT_EQ(text.runs().size(), 4u) << text.description();
    EXPECT_EQ(text.runs()[1].range, (TextRange{6, 3}));
    EXPECT_EQ(text.runs()[3].range, (TextRange{28, 2}));

    AttributedString joined("ab", withFont(Font::systemFont(14)));
    joined.append(AttributedString("cd", withFont(Font::systemFont(14))));
    EXPECT_EQ(joined.runs(), (std::vector<AttributeRun>{{{0, 4}, withFont(Font::systemFont(14))}}));
}

// One edit of the same four-letter text, with the characters and runs expected afterwards. The
// name also becomes part of the test's name, where GoogleTest wants letters and digits without
// spaces.
struct ReplaceCase {
    const char* name;
    TextRange range;
    std::string expectedText;
    std::vector<AttributeRun> expectedRuns;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReplaceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << c.name;
}

class ReplaceCharactersTest : public ::testing::TestWithParam<ReplaceCase> {};

// New characters take the attributes of the first character they replace. A pure insertion takes
// those of the character before it, or at the start of the text those of the character after it.
TEST_P(ReplaceCharactersTest, NewCharactersInheritTheirNeighboursAttributes) {
    // "ab" plain, "cd" underlined.
    AttributedString text("abcd");
    text.setAttributes(underline(Color::black()), {2, 2});
    text.replaceCharacters(GetParam().range, "XY");
    EXPECT_EQ(text.string(), GetParam().expectedText);
    EXPECT_EQ(text.runs(), GetParam().expectedRuns) << text.description();
}

const auto kUnderlined = underline(Color::black());

// In ReplaceAcrossRuns, {1, 2} removes the plain "b" and the underlined "c"; "XY" follows "b", so
// the plain run grows to {0, 3} and "d" stays underlined at {3, 1}. In PastTheEnd, {9, 3} is cut
// to an insertion at 4, with the same result as InsertAtEnd.
INSTANTIATE_TEST_SUITE_P(
    Ranges,
    ReplaceCharactersTest,
    ::testing::Values(
        ReplaceCase{"FirstReplacedCharacter", {2, 1}, "abXYd", {{{0, 2}, {}}, {{2, 3}, kUnderlined}}},
        ReplaceCase{"InsertAfterPlain", {2, 0}, "abXYcd", {{{0, 4}, {}}, {{4, 2}, kUnderlined}}},
        ReplaceCase{"InsertAtStart", {0, 0}, "XYabcd", {{{0, 4}, {}}, {{4, 2}, kUnderlined}}},
        ReplaceCase{"InsertAtEnd", {4, 0}, "abcdXY", {{{0, 2}, {}}, {{2, 4}, kUnderlined}}},
        ReplaceCase{"ReplaceAcrossRuns", {1, 2}, "aXYd", {{{0, 3}, {}}, {{3, 1}, kUnderlined}}},
        ReplaceCase{"PastTheEnd", {9, 3}, "abcdXY", {{{0, 2}, {}}, {{2, 4}, kUnderlined}}},
        ReplaceCase{"WithinTheFirstRun", {1, 1}, "aXYcd", {{{0, 3}, {}}, {{3, 2}, kUnderlined}}},
        ReplaceCase{"TheWholeSecondRun", {2, 2}, "abXY", {{{0, 2}, {}}, {{2, 2}, kUnderlined}}},
        ReplaceCase{"TheWholeText", {0, 4}, "XY", {{{0, 2}, {}}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting shifts what follows and joins neighbours that end up equal; typing at the end of a
// text of several runs keeps every run where it was.
TEST(AttributedString, DeletionsAndTypingKeepTheRunsInPlace) {
    AttributedString text("abcdef");
    text.setAttributes(kUnderlined, {2, 2});
    // Removes the plain "b" and the underlined "c". What is left of the underlined run is "d",
    // which moves from index 3 to 1.
    text.replaceCharacters({1, 2}, "");
    EXPECT_EQ(text.string(), "adef");
    EXPECT_EQ(text.runs(), (std::vector<AttributeRun>{{{0, 1}, {}}, {{1, 1}, kUnderlined}, {{2, 2}, {}}}));
    // Takes out the only underlined character, so the plain runs on both sides meet and must
    // become one.
    text.replaceCharacters({1, 1}, "");
    EXPECT_EQ(text.runs(), (std::vector<AttributeRun>{{{0, 3}, {}}})) << text.description();
    text.replaceCharacters({0, 3}, "");
    // A text emptied by edits must equal one that never had characters, so no run of length zero
    // may stay behind.
    EXPECT_EQ(text, AttributedString());

    AttributedString typed("ab");
    typed.setAttributes(kUnderlined, {0, 1});
    // Each key is inserted at the current end and inherits from the plain character before it. The
    // last key is four bytes but two code units, so the plain run holds b, c, d and the pair: 5
    // units from index 1.
    for (const char* key : {"c", "d", "\xF0\x9F\x98\x80"}) {
        typed.replaceCharacters({typed.length(), 0}, key);
    }
    EXPECT_EQ(typed.string(), "abcd\xF0\x9F\x98\x80");
    EXPECT_EQ(typed.runs(), (std::vector<AttributeRun>{{{0, 1}, kUnderlined}, {{1, 5}, {}}}));
}

// The UTF-8 form is kept with every edit rather than converted when asked: after any edit it must
// read as the whole text converted afresh, also where an edit splits or joins a surrogate pair.
TEST(AttributedString, ItsUtf8FormFollowsEveryEdit) {
    // In UTF-16 the "a" is at 0, the pair at 1 and 2, the e-acute at 3 and the euro sign at 4. The
    // locations and lengths in the table count these units, not bytes.
    const std::string pile = "a\xF0\x9F\x98\x80\xC3\xA9\xE2\x82\xAC";  // a, U+1F600, e-acute, euro
    struct Edit {
        const char* name;
        std::size_t location;
        std::size_t length;
        std::string text;
    };
    const Edit edits[] = {
        {"append at the end", 6, 0, "xyz"},
        {"insert at the start", 0, 0, "\xC3\xA9"},
        {"replace a two-byte character", 3, 1, "b"},
        {"delete the pair whole", 1, 2, ""},
        {"insert between the pair's halves", 2, 0, "x"},
        {"delete the pair's high half", 1, 1, ""},
        {"delete the pair's low half", 2, 1, ""},
        {"replace across the pair's middle", 2, 2, "\xF0\x9F\x98\x81"},
        {"invalid UTF-8 typed", 6, 0, "\xFF\xC3"},
        {"a range past the end", 4, 100, "q"},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.name);
        // Every edit starts from a fresh text, so that a failure belongs to the edit named in the
        // trace.
        AttributedString text(pile);
        text.replaceCharacters({edit.location, edit.length}, edit.text);
        EXPECT_EQ(text.string(), text::utf8FromUtf16(text.utf16()));
        // Holds even where an edit leaves half a pair or types broken bytes, since UTF-8 has no
        // valid form for a lone surrogate.
        EXPECT_TRUE(text::isValidUtf8(text.string()));
    }

    // A high half left alone at the end, then joined by an appended low half, reads as one pair.
    AttributedString halves(pile);
    halves.replaceCharacters({2, 4}, "");  // "a" and U+1F600's high half
    // The three bytes are U+FFFD, the replacement character, which stands in for the lone high
    // half.
    EXPECT_EQ(halves.string(), "a\xEF\xBF\xBD");
    AttributedString low(pile);
    // Cuts out the low half alone, which cannot be passed in as UTF-8 text.
    low = low.attributedSubstring({2, 1});
    halves.append(low);
    // The replacement character written earlier has to give way to the real four bytes. Joining
    // the two UTF-8 forms end to end would leave two replacement characters here.
    EXPECT_EQ(halves.string(), "a\xF0\x9F\x98\x80");
    EXPECT_EQ(halves.string(), text::utf8FromUtf16(halves.utf16()));
}

TEST(AttributedString, SubstringKeepsTheAttributesOfItsSpan) {
    AttributedString text("abcdef");
    text.setAttributes(underline(Color::black()), {2, 2});
    auto part = text.attributedSubstring({1, 4});
    EXPECT_EQ(part.string(), "bcde");
    // Run positions count from the start of the part: the underline at {2, 2} in the whole text is
    // at {1, 2} after a cut that begins at 1.
    EXPECT_EQ(part.runs(), (std::vector<AttributeRun>{{{0, 1}, {}}, {{1, 2}, kUnderlined}, {{3, 1}, {}}}));
    EXPECT_EQ(text.attributedSubstring({6, 2}), AttributedString());
}

TEST(AttributedString, EmptyTextHasNoRuns) {
    // With no characters to carry them the attributes are dropped, which is why this text equals a
    // default one at the end.
    AttributedString text("", underline(Color::black()));
    EXPECT_TRUE(text.runs().empty());
    text.setAttributes(underline(Color::white()), {0, 1});
    EXPECT_TRUE(text.runs().empty());
    EXPECT_EQ(text, AttributedString());
}

TEST(Color, GreysAreRgbColoursWithEqualComponents) {
    EXPECT_EQ(Color::grey(1.0), Color::white());
    EXPECT_EQ(Color::grey(1.0, 1.0), Color::rgb(1, 1, 1, 1));
    EXPECT_EQ(Color::black(), Color::rgb(0, 0, 0));
    // The two spellings differ: gray() is the fixed middle grey, while grey() builds one from a
    // white value and an optional alpha.
    EXPECT_EQ(Color::gray(), Color::grey(0.5));
    EXPECT_NE(Color::black(), Color::clear());
    EXPECT_EQ(Color::clear().alphaComponent(), 0.0);
    EXPECT_EQ(Color::white().withAlphaComponent(0.5), Color::grey(1.0, 0.5));
    const auto stroke = Color::rgb(0.129, 0.129, 0.129, 1.0);
    EXPECT_EQ(stroke.redComponent(), 0.129);
    // The blues differ by 0.001. Scaled to 255 both would round to 33, so this fails if components
    // are ever reduced to eight bits.
    EXPECT_NE(stroke, Color::rgb(0.129, 0.129, 0.13, 1.0));
}

TEST(Font, SystemFontsCompareBySizeAndWeight) {
    EXPECT_EQ(Font::boldSystemFont(22), Font::systemFont(22, Font::Weight::bold));
    // A weight may also be given as a number, and two such weights at one size must stay distinct.
    EXPECT_NE(Font::systemFont(12, 0.1), Font::systemFont(12, 0.4));
    EXPECT_NE(Font::systemFont(12), Font::systemFont(14));
    EXPECT_EQ(Font::systemFont(16).weight(), Font::Weight::regular);
    EXPECT_TRUE(Font::boldSystemFont(22).isBold());
    EXPECT_TRUE(Font::systemFont(16).isSystemFont());
    // Being a system font counts in the comparison, so equal sizes are not enough.
    EXPECT_NE(Font("Menlo", 12), Font::systemFont(12));
}

}  // namespace
}  // namespace platform
