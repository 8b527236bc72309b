/*
 * Runs the nesting scan over a table of texts, each with its own limit and expected answer.
 */
#include "Platform/Foundation/JsonNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct NestingCase {
    const char* name;
    std::string text;
    std::size_t limit;
    bool deeper;
};

// Without this GoogleTest would print a failing case as raw bytes.
void PrintTo(const NestingCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonNestingTest : public ::testing::TestWithParam<NestingCase> {};

TEST_P(JsonNestingTest, CountsOnlyBracketsOutsideTexts) {
    EXPECT_EQ(jsonNestsDeeperThan(GetParam().text, GetParam().limit), GetParam().deeper);
}

// In EscapedBackslashEndsText the first backslash skips the second, so the next quote closes the
// string and the brackets reach depth 1 + 3 = 4, past 3. In the last case four closers leave the
// depth at 0 and three openers reach exactly 3, which is not beyond the limit.
INSTANTIATE_TEST_SUITE_P(
    Texts,
    JsonNestingTest,
    ::testing::Values(NestingCase{"Flat", R"({"a": 1, "b": [1, 2], "c": {"d": 3}})", 2, false},
                      NestingCase{"AtTheLimit", "[[[]]]", 3, false},
                      NestingCase{"OneBeyond", "[[[[]]]]", 3, true},
                      NestingCase{"MixedKinds", R"({"a": [{"b": [1]}]})", 3, true},
                      NestingCase{"BracketsInTexts", R"(["[[[[", "{{{{", "\"[[[["])", 1, false},
                      NestingCase{"EscapedBackslashEndsText", R"(["\\", [[[1]]]])", 3, true},
                      NestingCase{"UnclosedCounts", std::string(20000, '['), 64, true},
                      NestingCase{"StrayClosersDoNotGoBelowZero", "]]]][[[", 3, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
