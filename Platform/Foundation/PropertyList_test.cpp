#include "Platform/Foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

TEST(PropertyList, ReadsWhatItWritesAndReportsWhatItCannotRead) {
    Value::Dictionary entry{
        {"Name", "spdlog"}, {"URL", "https://github.com/gabime/spdlog"}, {"License", "MIT & more <x>"}};
    Value value(Value::List{entry, Value::Dictionary{{"count", 3}, {"ratio", 0.5}, {"on", true}}});
    auto read = readPropertyList(writePropertyList(value));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, value);

    std::string error;
    EXPECT_FALSE(readPropertyList("<plist><dict><key>a</key></dict></plist>", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(readPropertyList("<plist><array><string>x</array></plist>"));
    auto withComments = readPropertyList("<?xml version=\"1.0\"?><!-- c --><plist><array/></plist>");
    ASSERT_TRUE(withComments);
    EXPECT_TRUE(withComments->asList()->empty());
}

struct ReferenceCase {
    const char* name;
    const char* reference;
    std::optional<std::string> text;  // nothing: refused
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << c.name;
}

class CharacterReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

// A reference either gives its character, as well-formed UTF-8, or makes the list unreadable.
TEST_P(CharacterReferenceTest, GiveACharacterOrAreRefused) {
    std::string error;
    auto read = readPropertyList(
        std::string("<plist><string>a") + GetParam().reference + "b</string></plist>", &error);
    if (GetParam().text) {
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->asText() ? *read->asText() : "", "a" + *GetParam().text + "b");
    } else {
        EXPECT_FALSE(read);
        EXPECT_NE(error.find("character reference"), std::string::npos) << error;
    }
}

INSTANTIATE_TEST_SUITE_P(References,
                         CharacterReferenceTest,
                         ::testing::Values(ReferenceCase{"Decimal", "&#65;", "A"},
                                           ReferenceCase{"Hex", "&#x41;", "A"},
                                           ReferenceCase{"HexUpperCase", "&#X4a;", "J"},
                                           ReferenceCase{"TwoBytes", "&#xE9;", "\xC3\xA9"},
                                           ReferenceCase{"ThreeBytes", "&#x20AC;", "\xE2\x82\xAC"},
                                           ReferenceCase{"FourBytes", "&#x1F600;", "\xF0\x9F\x98\x80"},
                                           ReferenceCase{"LastCharacter", "&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
                                           ReferenceCase{"Tab", "&#9;", "\t"},
                                           ReferenceCase{"HighSurrogate", "&#xD800;", std::nullopt},
                                           ReferenceCase{"LowSurrogate", "&#57343;", std::nullopt},
                                           ReferenceCase{"BeyondUnicode", "&#x110000;", std::nullopt},
                                           ReferenceCase{"FarBeyondUnicode", "&#xFFFFFFFFFFFFFFFFFFFF;",
                                                         std::nullopt},
                                           ReferenceCase{"Nul", "&#0;", std::nullopt},
                                           ReferenceCase{"NotACharacter", "&#xFFFF;", std::nullopt},
                                           ReferenceCase{"NoDigits", "&#x;", std::nullopt},
                                           ReferenceCase{"Sign", "&#+65;", std::nullopt},
                                           ReferenceCase{"Space", "&# 65;", std::nullopt},
                                           ReferenceCase{"HexDigitsInDecimal", "&#4A;", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyList, NestingBeyondTheLimitIsRefused) {
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "<array>";
        }
        for (int i = 0; i < depth; ++i) {
            text += "</array>";
        }
        return "<plist>" + text + "</plist>";
    };
    EXPECT_TRUE(readPropertyList(nested(64)));
    std::string error;
    EXPECT_FALSE(readPropertyList(nested(20000), &error));
    EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
}

TEST(PropertyList, AFileThatIsNotARegularFileIsNotRead) {
    std::string error;
    EXPECT_FALSE(readPropertyListFile("/dev/zero", &error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
