/*
 * Checks how texts split into characters, how positions convert between bytes, UTF-16 units and
 * characters, and how ill-formed UTF-8 is decoded. The conversion tests use short texts that mix
 * code points of different widths, so that the three ways of counting drift apart and a mix-up
 * between them shows. The two tables also run the free functions beside the index, which has its
 * own decoding loop and has to agree with them.
 */
#include "Platform/Foundation/TextIndex.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/Graphemes.h"
#include "Platform/Foundation/Unicode.h"

namespace platform::text {
namespace {

struct ClusterCase {
    const char* name;
    std::string text;
    std::vector<std::string> clusters;
};

void PrintTo(const ClusterCase& c, std::ostream* os) {
    *os << c.name;
}

class GraphemeClustersTest : public ::testing::TestWithParam<ClusterCase> {};

// The list, the plain count and the index must all agree on the number of characters.
TEST_P(GraphemeClustersTest, SplitsIntoUserPerceivedCharacters) {
    const auto& c = GetParam();
    EXPECT_EQ(graphemeClusters(c.text), c.clusters);
    EXPECT_EQ(graphemeCount(c.text), c.clusters.size());
    EXPECT_EQ(TextIndex(c.text).graphemeCount(), c.clusters.size());
}

// Regional indicators pair up from the left, so three of them make one flag and a leftover. In the
// last row the ill-formed bytes come back unchanged and not as U+FFFD, because the clusters are
// pieces of the original text.
INSTANTIATE_TEST_SUITE_P(
    Texts,
    GraphemeClustersTest,
    ::testing::Values(
        ClusterCase{"Empty", "", {}},
        ClusterCase{"Ascii", "ab", {"a", "b"}},
        ClusterCase{"CombiningMarks", "e\u0301\u0323x", {"e\u0301\u0323", "x"}},
        ClusterCase{"LeadingMark", "\u0301a", {"\u0301", "a"}},
        ClusterCase{"HangulJamo", "\u1112\u1161\u11AB\uAC00", {"\u1112\u1161\u11AB", "\uAC00"}},
        ClusterCase{"SkinTone", "\U0001F44D\U0001F3FD!", {"\U0001F44D\U0001F3FD", "!"}},
        ClusterCase{"ZwjFamily",
                    "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466",
                    {"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"}},
        ClusterCase{"TwoFlags",
                    "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA",
                    {"\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA"}},
        ClusterCase{"OddRegionalIndicator",
                    "\U0001F1EB\U0001F1F7\U0001F1E9",
                    {"\U0001F1EB\U0001F1F7", "\U0001F1E9"}},
        ClusterCase{"Keycap", "1\uFE0F\u20E3", {"1\uFE0F\u20E3"}},
        ClusterCase{"CrLf", "a\r\nb", {"a", "\r\n", "b"}},
        ClusterCase{"IllFormedBytesStandAlone", std::string("a\xff\xfe"), {"a", "\xff", "\xfe"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextIndex, ConvertsBetweenUtf8AndUtf16Offsets) {
    // "a", U+00E9 (2 bytes, 1 unit), U+1F600 (4 bytes, 2 units), "b"
    const TextIndex index("a\u00E9\U0001F600b");
    EXPECT_EQ(index.utf8Length(), 8u);
    EXPECT_EQ(index.utf16Length(), 5u);
    EXPECT_EQ(index.codePointCount(), 4u);

    // Pairs of byte and unit offsets for each code point start, with the end of the text last;
    // each pair is checked in both directions.
    const std::vector<std::pair<std::size_t, std::size_t>> boundaries{{0, 0}, {1, 1}, {3, 2}, {7, 4}, {8, 5}};
    for (auto [byte, unit] : boundaries) {
        EXPECT_EQ(index.utf16OffsetForUtf8Offset(byte), unit) << "byte " << byte;
        EXPECT_EQ(index.utf8OffsetForUtf16Offset(unit), byte) << "unit " << unit;
    }
    EXPECT_EQ(index.utf16OffsetForUtf8Offset(2), std::nullopt);  // inside é
    EXPECT_EQ(index.utf16OffsetForUtf8Offset(5), std::nullopt);  // inside the emoji
    EXPECT_EQ(index.utf16OffsetForUtf8Offset(9), std::nullopt);  // past the end
    EXPECT_EQ(index.utf8OffsetForUtf16Offset(3), std::nullopt);  // the low surrogate
    EXPECT_EQ(index.utf8OffsetForUtf16Offset(6), std::nullopt);
}

TEST(TextIndex, ConvertsBetweenCharactersAndUtf16Offsets) {
    // Characters: "e" + COMBINING ACUTE (units 0-1), "x" (2), U+1F600 (3-4), flag (5-8)
    const TextIndex index("e\u0301x\U0001F600\U0001F1EB\U0001F1F7");
    ASSERT_EQ(index.graphemeCount(), 4u);
    // Four characters give five entries, the last being the end of the text at unit 9.
    const std::vector<std::size_t> starts{0, 2, 3, 5, 9};
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(index.utf16OffsetForGrapheme(i), starts[i]) << "character " << i;
    }
    EXPECT_EQ(index.utf16OffsetForGrapheme(5), std::nullopt);
    // The "e" takes one byte and the accent two, so "x" begins at byte 3.
    EXPECT_EQ(index.utf8OffsetForGrapheme(1), 3u);
    EXPECT_EQ(index.utf8OffsetForGrapheme(4), index.utf8Length());

    // Runs up to unit 10, one past the end, to show that the end and anything beyond it give the
    // character count, here 4.
    const std::vector<std::size_t> characterOfUnit{0, 0, 1, 2, 2, 3, 3, 3, 3, 4, 4};
    for (std::size_t unit = 0; unit < characterOfUnit.size(); ++unit) {
        EXPECT_EQ(index.graphemeIndexForUtf16Offset(unit), characterOfUnit[unit]) << "unit " << unit;
    }
    EXPECT_EQ(index.graphemeIndexForUtf8Offset(1), 0u);  // inside the accent's bytes
    EXPECT_EQ(index.graphemeIndexForUtf8Offset(3), 1u);
}

TEST(TextIndex, CharacterRangesBecomeUtf16RangesClippedToTheText) {
    const TextIndex index("\U0001F600ab");  // units 0-1, 2, 3
    EXPECT_EQ(index.utf16RangeForGraphemes(0, 1), (TextRange{0, 2}));
    // A TextRange holds a location and a length, so characters 1 and 2 are two units starting at
    // unit 2.
    EXPECT_EQ(index.utf16RangeForGraphemes(1, 3), (TextRange{2, 2}));
    EXPECT_EQ(index.utf16RangeForGraphemes(2, 10), (TextRange{3, 1}));
    // Both bounds lie past the end and are pulled back to it, which leaves an empty range at unit
    // 4.
    EXPECT_EQ(index.utf16RangeForGraphemes(7, 9), (TextRange{4, 0}));
    // An upper bound below the lower one is raised to it, so the result is empty and not negative.
    EXPECT_EQ(index.utf16RangeForGraphemes(2, 1), (TextRange{3, 0}));
}

TEST(TextIndex, Utf16RangesBecomeUtf8RangesWholeCodePointsOnly) {
    const TextIndex index("a\U0001F600b");  // bytes 0, 1-4, 5; units 0, 1-2, 3
    EXPECT_EQ(index.utf8RangeForUtf16Range({1, 2}), (TextRange{1, 4}));
    EXPECT_EQ(index.utf8RangeForUtf16Range({2, 1}), (TextRange{1, 4}));  // from the low surrogate
    // The range ends at unit 2, between the two surrogates, so the upper bound moves on to unit 3,
    // which is byte 5.
    EXPECT_EQ(index.utf8RangeForUtf16Range({0, 2}), (TextRange{0, 5}));  // to the low surrogate
    // The range would end at unit 12 and is cut to 4, leaving the one byte of "b".
    EXPECT_EQ(index.utf8RangeForUtf16Range({3, 9}), (TextRange{5, 1}));
    EXPECT_EQ(index.utf8RangeForUtf16Range({9, 1}), (TextRange{6, 0}));
}

// With no code points the tables hold just their closing entry, so character 0 is the end at
// offset 0 and character 1 does not exist.
TEST(TextIndex, EmptyText) {
    const TextIndex index("");
    EXPECT_EQ(index.utf8Length(), 0u);
    EXPECT_EQ(index.utf16Length(), 0u);
    EXPECT_EQ(index.graphemeCount(), 0u);
    EXPECT_EQ(index.utf16OffsetForGrapheme(0), 0u);
    EXPECT_EQ(index.utf16OffsetForGrapheme(1), std::nullopt);
    EXPECT_EQ(index.utf16OffsetForUtf8Offset(0), 0u);
    EXPECT_EQ(index.graphemeIndexForUtf16Offset(0), 0u);
    EXPECT_EQ(index.utf16RangeForGraphemes(0, 3), (TextRange{0, 0}));
}

struct IllFormedCase {
    const char* name;
    std::string bytes;
    std::u16string utf16;
};

void PrintTo(const IllFormedCase& c, std::ostream* os) {
    *os << c.name;
}

class IllFormedUtf8Test : public ::testing::TestWithParam<IllFormedCase> {};

// Decodes the same bytes through the converter, the length function and the index, which have to
// count the same number of units.
TEST_P(IllFormedUtf8Test, EachMaximalSubpartIsOneReplacementCharacter) {
    const auto& c = GetParam();
    EXPECT_FALSE(isValidUtf8(c.bytes));
    EXPECT_EQ(utf16FromUtf8(c.bytes), c.utf16);
    EXPECT_EQ(utf16Length(c.bytes), c.utf16.size());
    EXPECT_EQ(TextIndex(c.bytes).utf16Length(), c.utf16.size());
}

// Bytes that begin a valid sequence but break off share one replacement, so E2 82 gives one. Where
// the second byte already rules the sequence out, each byte gets its own: ED may not be followed
// by A0, so the encoded surrogate gives three. In the last row the "z" ends the broken sequence
// and is kept.
INSTANTIATE_TEST_SUITE_P(
    Bytes,
    IllFormedUtf8Test,
    ::testing::Values(IllFormedCase{"LoneContinuation", "a\x80", u"a\uFFFD"},
                      IllFormedCase{"Overlong", "\xC0\x80", u"\uFFFD\uFFFD"},
                      IllFormedCase{"OverlongThreeBytes", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
                      IllFormedCase{"Surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
                      IllFormedCase{"AboveUnicode", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      IllFormedCase{"Truncated", "\xE2\x82", u"\uFFFD"},
                      IllFormedCase{"TruncatedThenAscii", "\xF0\x9F\x98z", u"\uFFFDz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Unicode, WellFormedTextsRoundTrip) {
    const std::string text = "a\u00E9\uFFFD\U0001F600\U0010FFFF";
    EXPECT_TRUE(isValidUtf8(text));
    // The text holds a genuine U+FFFD and the highest code point, so the replacement character
    // itself must not be taken for an error.
    EXPECT_EQ(utf8FromUtf16(utf16FromUtf8(text)), text);
    EXPECT_EQ(utf8FromUtf16(u"a\xD800z\xDC00"), "a\uFFFDz\uFFFD");  // lone surrogates
}

}  // namespace
}  // namespace platform::text
