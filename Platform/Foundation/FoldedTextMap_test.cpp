/*
 * Checks that positions in folded text lead back to the right UTF-16 ranges. A table covers texts
 * whose map is aligned, and two plain tests look at single origins and at a text whose map is
 * refused.
 */
#include "Platform/Foundation/FoldedTextMap.h"

#include <gtest/gtest.h>

namespace platform::text {
namespace {

// The cases need both options: case folding turns "ß" into "ss", and diacritic folding drops the
// accents.
constexpr auto kSearchFolding = CompareOptions::caseInsensitive | CompareOptions::diacriticInsensitive;

struct MapCase {
    // Also used as the GoogleTest case name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;
    std::size_t lower;
    std::size_t upper;
    std::optional<TextRange> expected;
};

void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

class FoldedTextMapTest : public ::testing::TestWithParam<MapCase> {};

TEST_P(FoldedTextMapTest, LeadsFoldedPositionsBackToTheText) {
    const auto& c = GetParam();
    FoldedTextMap map(c.text, kSearchFolding);
    // Without this check, a row expecting nothing could pass merely because the map was not
    // aligned.
    EXPECT_TRUE(map.aligned());
    EXPECT_EQ(map.utf16RangeForFoldedRange(c.lower, c.upper), c.expected);
}

// The emoji is one folded character but two code units, so position 1 starts at offset 2. In the
// decomposed "Café" row, positions 3 and 4 cover "e", its accent and "s", three units from offset
// 3.
INSTANTIATE_TEST_SUITE_P(Texts,
                         FoldedTextMapTest,
                         ::testing::Values(MapCase{"Plain", "Safari", 1, 3, TextRange{1, 2}},
                                           // "strasse": positions 4..<7 are "sse", from "ß" and "e".
                                           MapCase{"SharpSFoldsIntoTwo", "Straße", 4, 7, TextRange{4, 2}},
                                           MapCase{"HalfOfSharpS", "Straße", 5, 6, TextRange{4, 1}},
                                           MapCase{"EmojiBeforeTheMatch", "\U0001F600ab", 1, 3,
                                                   TextRange{2, 2}},
                                           MapCase{"DecomposedAccent", "Cafe\u0301s", 3, 5, TextRange{3, 3}},
                                           MapCase{"LoneAccentFoldsAway", "\u0301ab", 0, 1, TextRange{1, 1}},
                                           MapCase{"ClippedAtTheEnd", "abc", 2, 9, TextRange{2, 1}},
                                           MapCase{"NothingLeft", "abc", 3, 5, std::nullopt},
                                           MapCase{"EmptyRange", "abc", 1, 1, std::nullopt},
                                           MapCase{"EmptyText", "", 0, 1, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FoldedTextMap, OriginsOfEachFoldedCharacter) {
    FoldedTextMap map("\u00DFx", kSearchFolding);
    ASSERT_EQ(map.foldedCount(), 3u);
    EXPECT_EQ(map.originOf(0), 0u);
    EXPECT_EQ(map.originOf(1), 0u);
    EXPECT_EQ(map.originOf(2), 1u);
    // Position 3 equals the count and is already past the end.
    EXPECT_EQ(map.originOf(3), std::nullopt);
}

TEST(FoldedTextMap, CharactersThatJoinOnlyAfterFoldingAreNotAligned) {
    // A leading jamo, an accent, a vowel jamo: three characters; without the accent the two jamo
    // compose into one syllable.
    FoldedTextMap map("\u1100\u0301\u1161", kSearchFolding);
    EXPECT_FALSE(map.aligned());
    // The origins are cleared when alignment fails, so even the first position yields no range.
    EXPECT_EQ(map.utf16RangeForFoldedRange(0, 1), std::nullopt);
    // The whole text folds to a single syllable, which has no one character of the text as its
    // origin.
    EXPECT_EQ(folding("\u1100\u0301\u1161", kSearchFolding), "\uAC00");
}

}  // namespace
}  // namespace platform::text
