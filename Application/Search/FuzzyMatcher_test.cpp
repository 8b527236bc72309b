#include "Application/Search/FuzzyMatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmar {
namespace {

using Part = FuzzyMatcher::Part;

FuzzyMatcher::Match match(const char* pattern, const char* text) {
    return FuzzyMatcher::match(pattern, FuzzyMatcher::Prepared(text));
}

TEST(FuzzyMatcher, NeedsEveryCharacterInOrder) {
    EXPECT_EQ(match("xyz", "abc").weight, 0);
    EXPECT_TRUE(match("xyz", "abc").parts.empty());
    EXPECT_EQ(match("ba", "ab").weight, 0);
    EXPECT_EQ(match("", "abc").weight, 0);
    EXPECT_EQ(match("abcd", "abc").weight, 0);
    EXPECT_GT(match("ac", "abc").weight, 0);
}

TEST(FuzzyMatcher, IgnoresCaseAndAccents) {
    auto found = match("CAFE", "Le Caf\u00e9");
    EXPECT_GT(found.weight, 0);
    EXPECT_EQ(found.parts, (std::vector<Part>{{3, 4}}));
}

TEST(FuzzyMatcher, PrefersRunsAndWordStarts) {
    EXPECT_GT(match("mai", "Mail").weight, match("mai", "m a i").weight);
    // "n" at the start of "Notes" beats the earlier "n" inside "Inbox".
    EXPECT_EQ(match("n", "Inbox Notes").parts, (std::vector<Part>{{6, 1}}));
    // Two characters side by side beat the same characters apart.
    EXPECT_EQ(match("ab", "a_ab").parts, (std::vector<Part>{{2, 2}}));
    EXPECT_EQ(match("ml", "Mail").parts, (std::vector<Part>{{0, 1}, {3, 1}}));
    // A capital after a lower-case letter starts a word too.
    EXPECT_EQ(match("v", "kvTextView").parts, (std::vector<Part>{{6, 1}}));
}

TEST(FuzzyMatcher, CountsPositionsInTheFoldedText) {
    // "ß" folds to "ss": the "e" after it is folded character 6.
    EXPECT_EQ(match("sse", "Stra\u00dfe").parts, (std::vector<Part>{{4, 3}}));
    // An emoji is one character.
    EXPECT_EQ(match("m", "\U0001F44D Mail").parts, (std::vector<Part>{{2, 1}}));
}

}  // namespace
}  // namespace velmar
