#include "Platform/Foundation/Graphemes.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/Unicode.h"

namespace platform::text {
namespace {

struct OneLineCase {
    const char* name;
    std::string text;
    std::size_t maxCharacters;
    std::string expected;
    bool cut;
};

void PrintTo(const OneLineCase& c, std::ostream* os) {
    *os << c.name;
}

std::string repeated(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

const std::string acute = "\xCC\x81";          // COMBINING ACUTE ACCENT
const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // man ZWJ woman ZWJ girl
const std::string flag = "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7";  // regional indicators F R

class OneLineBeginningTest : public ::testing::TestWithParam<OneLineCase> {};

TEST_P(OneLineBeginningTest, KeepsWholeCharactersOnOneLine) {
    const auto& c = GetParam();
    bool cut = false;
    EXPECT_EQ(oneLineBeginning(c.text, c.maxCharacters, &cut), c.expected);
    EXPECT_EQ(cut, c.cut);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    OneLineBeginningTest,
    ::testing::Values(
        OneLineCase{"Empty", "", 10, "", false},
        OneLineCase{"ShortTextUnchanged", "Inbox — Mail", 20, "Inbox — Mail", false},
        OneLineCase{"FitsExactly", "Inbox", 5, "Inbox", false},
        OneLineCase{"EveryKindOfLineBreakIsOneSpace", "a\nb\r\nc\rd\ve\ff\xC2\x85g\xE2\x80\xA8h\xE2\x80\xA9i", 100,
                    "a b c d e f g h i", false},
        OneLineCase{"CountsCharactersNotBytes", "e" + acute + "e" + acute + "e" + acute, 2, "e" + acute + "e" + acute,
                    true},
        OneLineCase{"EmojiSequencesStayWhole", family + flag + family, 2, family + flag, true},
        OneLineCase{"ALetterUnderThousandsOfMarksKeepsItsFirstOnesAndEndsTheLine", "e" + repeated(acute, 5000) + "x", 10,
                    "e" + repeated(acute, maxUnitsPerShownCharacter - 1), true},
        OneLineCase{"NothingAllowed", "abc", 0, "", true}),
    [](const ::testing::TestParamInfo<OneLineCase>& info) { return std::string(info.param.name); });

// A megabyte, or a single character of 200,000 marks: what is kept is bounded by the count asked
// for, and the parts read and returned are small.
TEST(OneLineBeginning, HugeTextsGiveABoundedBeginning) {
    const std::string megabyte = repeated("Line of a title\n", 1024 * 1024 / 16);
    const std::string marks = "e" + repeated(acute, 200000);
    for (const auto& text : {megabyte, marks}) {
        bool cut = false;
        const std::string line = oneLineBeginning(text, 256, &cut);
        EXPECT_TRUE(cut);
        EXPECT_LE(graphemeCount(line), 256u);
        EXPECT_LE(line.size(), 256u * maxUnitsPerShownCharacter * 3);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.substr(0, 1), text.substr(0, 1));

        const std::u16string wide = utf16FromUtf8(text);
        const OneLineBeginning beginning = oneLineBeginningUtf16(wide, 256);
        EXPECT_LE(beginning.readLength, 256u * maxUnitsPerShownCharacter + 1);
        EXPECT_EQ(utf8FromUtf16(beginning.text), line);
        EXPECT_EQ(beginning.offsetFor(wide.size()), beginning.text.size());
    }
}

// The offsets let attributes of the original text follow it: a run that starts after a line break
// starts after its space, a dropped tail of marks maps to the end of its character.
TEST(OneLineBeginning, OffsetsFollowTheKeptUnits) {
    const std::u16string text = u"ab\r\ncd";
    const OneLineBeginning beginning = oneLineBeginningUtf16(text, 10);
    EXPECT_EQ(beginning.text, u"ab cd");
    EXPECT_EQ(beginning.offsetFor(0), 0u);
    EXPECT_EQ(beginning.offsetFor(2), 2u);  // CR
    EXPECT_EQ(beginning.offsetFor(4), 3u);  // c
    EXPECT_EQ(beginning.offsetFor(6), 5u);  // the end
    EXPECT_EQ(beginning.offsetFor(600), 5u);
    EXPECT_FALSE(beginning.cut);
}

}  // namespace
}  // namespace platform::text
