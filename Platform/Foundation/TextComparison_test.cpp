/*
 * Checks folding, canonical and case-insensitive equality, prefixes, hashes and character lists,
 * mostly through tables of named cases. Each table feeds a parameterised suite, whose rows give
 * the inputs and the expected result, and the name of a row becomes part of the test name. Single
 * tests cover what a table shows poorly: each folding option alone, changes in character count,
 * and calls from several threads at once. Non-ASCII inputs are often written as escapes so that
 * the precomposed and decomposed spellings stay distinct in the source.
 */
#include "Platform/Foundation/TextComparison.h"

#include <gtest/gtest.h>

#include <thread>

#include "Platform/Foundation/Graphemes.h"

namespace platform::text {
namespace {

// Joins the two option bits (1 | 2 = 3), so both steps of the folding run.
constexpr auto kSearchFolding = CompareOptions::caseInsensitive | CompareOptions::diacriticInsensitive;

struct FoldingCase {
    const char* name;
    std::string input;
    std::string folded;
};

// GoogleTest finds this overload through the namespace of the argument and prints the case name in
// place of the raw contents of the struct.
void PrintTo(const FoldingCase& c, std::ostream* os) {
    *os << c.name;
}

class SearchFoldingTest : public ::testing::TestWithParam<FoldingCase> {};

TEST_P(SearchFoldingTest, FoldsCaseAndDiacriticsWithoutLocale) {
    EXPECT_EQ(folding(GetParam().input, kSearchFolding), GetParam().folded);
}

// The lambda at the end supplies the test names, so names must be unique within the table and hold
// just letters, digits and underscores. Two rows show the mark rule at work: U+1EC7 decomposes
// into e, a dot below and a circumflex, and both marks go, giving "viet"; the keycap keeps U+FE0F,
// which is no diacritic, and U+20E3, which is an enclosing mark and not a non-spacing one.
INSTANTIATE_TEST_SUITE_P(
    Inputs,
    SearchFoldingTest,
    ::testing::Values(
        FoldingCase{"Empty", "", ""},
        FoldingCase{"PrecomposedCapitalEAcute", "\u00C9", "e"},
        FoldingCase{"DecomposedCapitalEAcute", "E\u0301", "e"},
        FoldingCase{"Phrase", "Crème Brûlée", "creme brulee"},
        FoldingCase{"StackedMarks", "Vi\u1EC7t", "viet"},
        FoldingCase{"GreekTonos", "\u038F", "\u03C9"},
        FoldingCase{"SharpS", "Straße", "strasse"},
        FoldingCase{"CapitalSharpS", "\u1E9E", "ss"},
        FoldingCase{"Ligature", "\uFB01le", "file"},
        FoldingCase{"FinalSigma", "\u039F\u03A3\u039F\u03A3", "\u03BF\u03C3\u03BF\u03C3"},
        // Without a locale: the dotted capital I loses its dot as a diacritic, dotless i stays.
        FoldingCase{"DottedCapitalI", "\u0130stanbul", "istanbul"},
        FoldingCase{"DotlessI", "\u0131", "\u0131"},
        FoldingCase{"CapitalI", "I", "i"},
        FoldingCase{"FullWidthStaysFullWidth", "\uFF21\uFF22", "\uFF41\uFF42"},
        FoldingCase{"LettersWithoutDecomposition", "\u00D8\u0141\u0110", "\u00F8\u0142\u0111"},
        FoldingCase{"WhiteSpacePunctuationDigitsStay", "  Hello, World 42! \t", "  hello, world 42! \t"},
        FoldingCase{"LoneCombiningMarkDisappears", "\u0301", ""},
        FoldingCase{"HangulSyllables", "\uD55C\uAD6D\uC5B4", "\uD55C\uAD6D\uC5B4"},
        FoldingCase{"HangulJamoCompose", "\u1112\u1161\u11AB", "\uD55C"},
        FoldingCase{"EmojiWithSkinTone", "\U0001F44D\U0001F3FD", "\U0001F44D\U0001F3FD"},
        FoldingCase{"ZwjFamily", "\U0001F468\u200D\U0001F469\u200D\U0001F467",
                    "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        FoldingCase{"Flag", "\U0001F1EB\U0001F1F7", "\U0001F1EB\U0001F1F7"},
        FoldingCase{"Keycap", "1\uFE0F\u20E3", "1\uFE0F\u20E3"},
        FoldingCase{"RainbowFlag", "\U0001F3F3\uFE0F\u200D\U0001F308", "\U0001F3F3\uFE0F\u200D\U0001F308"},
        FoldingCase{"IllFormedBytes", std::string("A\xff"), "a\uFFFD"}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards against one option doing the work of the other: the accent survives case folding, and the
// capital survives the removal of diacritics.
TEST(Folding, EachOptionAlone) {
    EXPECT_EQ(folding("Éa", CompareOptions::caseInsensitive), "éa");
    EXPECT_EQ(folding("Éa", CompareOptions::diacriticInsensitive), "Ea");
    EXPECT_EQ(folding("E\u0301a", CompareOptions::none), "Éa");  // only normalised
    // There is no precomposed small i with a dot above, so the final composition leaves two code
    // points.
    EXPECT_EQ(folding("\u0130", CompareOptions::caseInsensitive), "i\u0307");
}

TEST(Folding, CanonicallyEquivalentInputsFoldToTheSameBytes) {
    EXPECT_EQ(folding("A\u030A", kSearchFolding), folding("\u00C5", kSearchFolding));
    EXPECT_EQ(folding("\u212B", kSearchFolding), "a");  // the angstrom sign is canonically Å
    // Even without options the result is composed, so the three jamo become the one syllable
    // U+D55C.
    EXPECT_EQ(folding("\u1112\u1161\u11AB", CompareOptions::none), folding("\uD55C", CompareOptions::none));
}

TEST(Folding, CharacterCountsCanChange) {
    // Searchable texts count characters of the folded form; these are the cases where it differs.
    EXPECT_EQ(graphemeCount("Straße"), 6u);
    // The ß becomes two letters, which takes the count from 6 to 7; an index into the folded text
    // is therefore no index into the original.
    EXPECT_EQ(graphemeCount(folding("Straße", kSearchFolding)), 7u);
    // A mark with no letter before it counts as a character of its own, so removing it takes the
    // count from 2 to 1.
    EXPECT_EQ(graphemeCount("\u0301x"), 2u);
    EXPECT_EQ(graphemeCount(folding("\u0301x", kSearchFolding)), 1u);
    EXPECT_EQ(graphemeCount("E\u0301"), graphemeCount("\u00C9"));
    EXPECT_EQ(graphemeCount(folding("\u00C9", kSearchFolding)), 1u);
}

// Serves both equality suites below; the same pair may be expected to differ in one and match in
// the other.
struct PairCase {
    const char* name;
    std::string a;
    std::string b;
    bool expected;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class CanonicalEqualityTest : public ::testing::TestWithParam<PairCase> {};
// Runs each pair in both directions, as equality has to be symmetric. Hashes are compared for
// equal pairs alone, because two different texts may share a hash by chance.
TEST_P(CanonicalEqualityTest, ComparesUnderCanonicalEquivalence) {
    const auto& c = GetParam();
    EXPECT_EQ(canonicallyEqual(c.a, c.b), c.expected);
    EXPECT_EQ(canonicallyEqual(c.b, c.a), c.expected);
    if (c.expected) {
        EXPECT_EQ(canonicalHash(c.a), canonicalHash(c.b));
    }
}
// In the mark order row, normalisation sorts the dot below before the dot above whichever was
// typed first, so both spellings meet in one form. Full-width letters and ligatures have
// compatibility decompositions only, which Forms C and D ignore, so those pairs stay unequal.
INSTANTIATE_TEST_SUITE_P(Pairs,
                         CanonicalEqualityTest,
                         ::testing::Values(PairCase{"Empty", "", "", true},
                                           PairCase{"Same", "Safari", "Safari", true},
                                           PairCase{"PrecomposedAndDecomposed", "caf\u00E9", "cafe\u0301",
                                                    true},
                                           PairCase{"MarkOrder", "a\u0323\u0307", "a\u0307\u0323", true},
                                           PairCase{"HangulAndJamo", "\uD55C", "\u1112\u1161\u11AB", true},
                                           PairCase{"CaseCounts", "Safari", "safari", false},
                                           PairCase{"DiacriticsCount", "Safari", "Safar\u00ED", false},
                                           PairCase{"FullWidthIsNotCanonical", "A", "\uFF21", false},
                                           PairCase{"LigatureIsNotCanonical", "fi", "\uFB01", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class CaseInsensitiveEqualityTest : public ::testing::TestWithParam<PairCase> {};
TEST_P(CaseInsensitiveEqualityTest, IgnoresCaseOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(caseInsensitiveEqual(c.a, c.b), c.expected);
    EXPECT_EQ(caseInsensitiveEqual(c.b, c.a), c.expected);
}
// "STRASSE" and "straße" both fold to "strasse", though they differ in length before folding. The
// Greek row matches because the final sigma and the capital sigma both fold to the ordinary small
// sigma.
INSTANTIATE_TEST_SUITE_P(Pairs,
                         CaseInsensitiveEqualityTest,
                         ::testing::Values(PairCase{"Empty", "", "", true},
                                           PairCase{"Case", "Safari", "sAFARI", true},
                                           PairCase{"SharpS", "STRASSE", "straße", true},
                                           PairCase{"DecomposedAccent", "CAF\u00C9", "cafe\u0301", true},
                                           PairCase{"DiacriticsCount", "Safari", "Safar\u00ED", false},
                                           PairCase{"PrefixIsNotEqual", "Saf", "Safari", false},
                                           PairCase{"Greek", "\u039F\u03A3\u039F\u03A3",
                                                    "\u03BF\u03C3\u03BF\u03C2", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PrefixCase {
    const char* name;
    std::string text;
    std::string prefix;
    bool expected;
};

void PrintTo(const PrefixCase& c, std::ostream* os) {
    *os << c.name;
}

class HasPrefixTest : public ::testing::TestWithParam<PrefixCase> {};
// Here a prefix has to end where a character of the text ends, which makes it stricter than a
// comparison of bytes or code points.
TEST_P(HasPrefixTest, ComparesWholeCharacters) {
    EXPECT_EQ(hasPrefix(GetParam().text, GetParam().prefix), GetParam().expected);
}
// The family emoji is a single character, so its list has one entry, and that entry differs from
// the lone man even though its bytes begin with his. The two accent rows pass because each
// character is composed before the comparison, whichever side was decomposed.
INSTANTIATE_TEST_SUITE_P(
    Pairs,
    HasPrefixTest,
    ::testing::Values(
        PrefixCase{"Longer", "abc", "ab", true},
        PrefixCase{"Equal", "ab", "ab", true},
        PrefixCase{"Shorter", "ab", "abc", false},
        PrefixCase{"EmptyPrefix", "x", "", true},
        PrefixCase{"BothEmpty", "", "", true},
        PrefixCase{"EmptyText", "", "a", false},
        PrefixCase{"CaseCounts", "AX", "ax", false},
        PrefixCase{"DecomposedEqualsPrecomposed", "\u00E9a", "e\u0301", true},
        PrefixCase{"PrecomposedEqualsDecomposed", "e\u0301a", "\u00E9", true},
        PrefixCase{"BaseLetterIsNoPrefixOfAccentedLetter", "e\u0301", "e", false},
        PrefixCase{"RegionalIndicatorIsNoPrefixOfFlag", "\U0001F1EB\U0001F1F7", "\U0001F1EB", false},
        PrefixCase{"LeadingJamoIsNoPrefixOfSyllable", "\uD55C", "\u1112", false},
        PrefixCase{"PersonIsNoPrefixOfFamily", "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\U0001F468",
                   false},
        PrefixCase{"WholeEmojiIsPrefix", "\U0001F44D\U0001F3FDok", "\U0001F44D\U0001F3FD", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanonicalGraphemeClusters, AreComparableByBytes) {
    // Five code points against two: the accent joins its letter and the three jamo form one
    // syllable, so both lists end up with the same two entries.
    auto decomposed = canonicalGraphemeClusters("e\u0301\u1112\u1161\u11AB");
    auto precomposed = canonicalGraphemeClusters("\u00E9\uD55C");
    EXPECT_EQ(decomposed, precomposed);
    EXPECT_EQ(decomposed.size(), 2u);
}

}  // namespace
}  // namespace platform::text

namespace platform::text {
namespace {

// Results are computed on the main thread first and then serve as the reference for concurrent
// calls, so state shared between calls that is not protected could show up as a mismatch.
TEST(TextServicesThreads, FoldAndSplitFromManyThreads) {
    const std::vector<std::string> texts{"Crème Brûlée", "Straße",
                                         "\U0001F468\u200D\U0001F469\u200D\U0001F467", "\u1112\u1161\u11AB",
                                         "\U0001F1EB\U0001F1F7x"};
    std::vector<std::string> expectedFolds;
    std::vector<std::size_t> expectedCounts;
    for (const auto& text : texts) {
        expectedFolds.push_back(folding(text, kSearchFolding));
        expectedCounts.push_back(graphemeCount(text));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                // With 5 texts and 200 rounds, each thread visits every text 40 times, and the
                // threads can be working on the same text together.
                const std::size_t i = static_cast<std::size_t>(round) % texts.size();
                EXPECT_EQ(folding(texts[i], kSearchFolding), expectedFolds[i]);
                EXPECT_EQ(graphemeCount(texts[i]), expectedCounts[i]);
            }
        });
    }
    // The threads hold references to the local vectors, so they must finish before the test
    // returns; destroying a thread that was not joined would also end the program.
    for (auto& thread : threads) {
        thread.join();
    }
}

}  // namespace
}  // namespace platform::text
