/*
 * Runs StringAttributer against stub settings and compares the attribute runs it produces. The
 * fixture shares one theme and one match style with two attributers, so a test changes a setting
 * through the stub and the next call sees it. The plain tests cover early exits, colours, overlaps
 * and the memo's caching; the parameterised suite checks how folded character ranges become UTF-16
 * spans, judging only where the underline falls.
 */
#include "Application/Search/StringAttributer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace velmar {
namespace {

using platform::AttributeRun;
using platform::Color;
using platform::TextAttributes;
using platform::TextRange;

// Counts reads so a test can show that the theme was not consulted; the counter is mutable because
// getTheme is const.
struct FixedTheme final : GetsTheme {
    Theme getTheme() const override {
        ++reads;
        return theme;
    }
    Theme theme = Theme::light;
    mutable int reads = 0;
};

struct FixedMatchStyle final : GetsSearchMatchStyle {
    SearchMatchStyle getSearchMatchStyle() const override { return style; }
    SearchMatchStyle style = SearchMatchStyle::underlineMatching;
};

TextAttributes underline(Color color) {
    TextAttributes attributes;
    attributes.underlineColor = color;
    attributes.underlineStyle = platform::UnderlineStyle::single;
    return attributes;
}

class StringAttributerTest : public ::testing::Test {
protected:
    std::shared_ptr<FixedTheme> theme = std::make_shared<FixedTheme>();
    std::shared_ptr<FixedMatchStyle> style = std::make_shared<FixedMatchStyle>();
    std::shared_ptr<StandardMatchAttributesGetter> standardGetter =
        std::make_shared<StandardMatchAttributesGetter>();
    // Members are initialised in declaration order, so theme, style and standardGetter must stay
    // above the attributers that are built from them.
    StringAttributer standard{theme, standardGetter, style};
    StringAttributer highlighted{theme, std::make_shared<HighlightedMatchAttributesGetter>(), style};

    static std::vector<AttributeRun> runs(const platform::AttributedString& string) { return string.runs(); }
    // The whole text as a single run without attributes, with `length` in UTF-16 units.
    static std::vector<AttributeRun> plain(std::size_t length) { return {{TextRange{0, length}, {}}}; }
};

TEST_F(StringAttributerTest, LeavesTheTextPlainWithoutRangesToApply) {
    auto none = standard.attributedString({"Safari", std::nullopt});
    EXPECT_EQ(none.string(), "Safari");
    EXPECT_EQ(runs(none), plain(6));
    EXPECT_EQ(theme->reads, 0) << "no ranges: the settings are not read";

    // A list that is present but empty gives the same plain text as an absent one.
    EXPECT_EQ(runs(standard.attributedString({"Safari", IndexRanges{}})), plain(6));

    // The fixture is built anew for each test, so this change does not reach the others.
    style->style = SearchMatchStyle::none;
    EXPECT_EQ(runs(standard.attributedString({"Safari", IndexRanges{{0, 3}}})), plain(6));
    EXPECT_EQ(runs(highlighted.attributedString({"Safari", IndexRanges{{0, 3}}})), plain(6));
}

TEST_F(StringAttributerTest, UnderlinesInTheThemesColour) {
    auto light = standard.attributedString({"Safari", IndexRanges{{0, 3}}});
    // An IndexRange is start and end, while a run's range is start and length: 0..<3 becomes {0,
    // 3}, and {3, 3} is the plain rest, "ari".
    EXPECT_EQ(runs(light), (std::vector<AttributeRun>{{{0, 3}, underline(Color::black())}, {{3, 3}, {}}}));

    theme->theme = Theme::dark;
    auto dark = standard.attributedString({"Safari", IndexRanges{{0, 3}}});
    EXPECT_EQ(runs(dark), (std::vector<AttributeRun>{{{0, 3}, underline(Color::white())}, {{3, 3}, {}}}));

    // The highlighted getter gives white under both themes, unlike the standard one; the run at
    // index 0 is the underlined one.
    for (Theme each : {Theme::light, Theme::dark}) {
        theme->theme = each;
        EXPECT_EQ(runs(highlighted.attributedString({"Safari", IndexRanges{{0, 3}}}))[0].attributes,
                  underline(Color::white()));
    }
}

TEST_F(StringAttributerTest, OverlappingRangesUnderlineOnce) {
    // 0..<3 and 2..<5 share character 2; setting equal attributes there twice must still leave one
    // run of five.
    auto string = standard.attributedString({"Safari", IndexRanges{{0, 3}, {2, 5}}});
    EXPECT_EQ(runs(string), (std::vector<AttributeRun>{{{0, 5}, underline(Color::black())}, {{5, 1}, {}}}));
}

TEST_F(StringAttributerTest, TheMemoHandsOutOneDictionaryPerTheme) {
    // Addresses are compared, not values: attributes rebuilt on each call could still compare
    // equal.
    const auto* light = &standardGetter->getMatchAttributes(Theme::light);
    const auto* dark = &standardGetter->getMatchAttributes(Theme::dark);
    EXPECT_NE(light, dark);
    EXPECT_EQ(&standardGetter->getMatchAttributes(Theme::light), light);
    EXPECT_EQ(*dark, underline(Color::white()));

    int calls = 0;
    ThemeColorMatchAttributesGetter own([&](Theme theme) {
        ++calls;
        return theme == Theme::dark ? Color::rgb(0.2, 0.4, 0.6) : Color::gray();
    });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(own.getMatchAttributes(Theme::dark), underline(Color::rgb(0.2, 0.4, 0.6)));
    EXPECT_EQ(&own.getMatchAttributes(Theme::dark), &own.getMatchAttributes(Theme::dark));
    EXPECT_EQ(own.getMatchAttributes(Theme::light), underline(Color::gray()));
    // Three dark lookups and one light one ran the function once per theme.
    EXPECT_EQ(calls, 2);
}

// The ranges count folded characters; the attributed string counts UTF-16 code units of the text
// shown. Each case gives the folded range and the span it must underline.
struct PositionCase {
    const char* name;
    const char* text;
    IndexRange range;
    std::optional<TextRange> underlined;
};

// Tests are listed by name, never by the bytes of their parameter.
void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << c.name;
}

class StringAttributerPositions : public StringAttributerTest,
                                  public ::testing::WithParamInterface<PositionCase> {};

TEST_P(StringAttributerPositions, UnderlineTheMatchedCharactersOfTheShownText) {
    const auto& example = GetParam();
    auto string = standard.attributedString({example.text, IndexRanges{example.range}});
    std::vector<AttributeRun> underlinedRuns;
    // Only underlined runs are kept, so a case need not spell out the plain text around its match.
    for (const auto& run : string.runs()) {
        if (run.attributes.underlineStyle) {
            underlinedRuns.push_back(run);
        }
    }
    if (!example.underlined) {
        EXPECT_TRUE(underlinedRuns.empty());
        return;
    }
    ASSERT_EQ(underlinedRuns.size(), 1u);
    EXPECT_EQ(underlinedRuns[0].range, *example.underlined);
}

// In afterSharpS, 7..<9 of the folded "strasse 5" is " 5", which starts at unit 6 of the shown
// text because "ß" is one unit there. In decomposed, 3..<6 of "cafe noir" is "e n"; the separate
// accent adds a unit, so four are underlined.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    StringAttributerPositions,
    ::testing::Values(PositionCase{"plain", "Safari", {2, 4}, TextRange{2, 2}},
                      // An emoji (two code units) before the match: "Mail" is at 3..<7, not 2..<6.
                      PositionCase{"emojiBefore", "\U0001F44D Mail", {2, 6}, TextRange{3, 4}},
                      // The flag is one character of four code units.
                      PositionCase{"flag", "\U0001F1EB\U0001F1F7 Paris", {2, 7}, TextRange{5, 5}},
                      // "ß" folds to "ss": folded "strasse", the match "sse" (4..<7) is "ße" on screen.
                      PositionCase{"sharpS", "Stra\u00dfe", {4, 7}, TextRange{4, 2}},
                      PositionCase{"afterSharpS", "Stra\u00dfe 5", {7, 9}, TextRange{6, 2}},
                      // A decomposed accent: the character "é" spans two code units.
                      PositionCase{"decomposed", "Cafe\u0301 Noir", {3, 6}, TextRange{3, 4}},
                      // Beyond the end: clipped, or dropped when it lies wholly outside.
                      PositionCase{"pastTheEnd", "abc", {2, 10}, TextRange{2, 1}},
                      PositionCase{"outside", "abc", {5, 7}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmar
