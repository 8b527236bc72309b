#include "Platform/Foundation/SettingsReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

using ::testing::ElementsAre;
using Status = SettingsRead::Status;

// With a bound of five items: what is kept and what is left out, in the order of the file.
struct BoundCase {
    const char* name;
    std::string text;
    Value::Dictionary kept;
    std::vector<RefusedSetting> refused;
};

void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(SettingsBound, LeavesOutOnlyTheSettingsThatWouldPassIt) {
    const auto read = readSettings(GetParam().text, 5);
    EXPECT_EQ(read.status, Status::ok);
    EXPECT_EQ(read.values, GetParam().kept);
    EXPECT_EQ(read.refused, GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         SettingsBound,
                         ::testing::Values(BoundCase{"AllFit",
                                                     R"({"a": [1, 2], "b": {"c": true}})",
                                                     {{"a", Value::List{1, 2}},
                                                      {"b", Value::Dictionary{{"c", true}}}},
                                                     {}},
                                           BoundCase{"OneListOverTheBoundAlone",
                                                     R"({"a": 1, "list": [1, 2, 3, 4, 5, 6], "b": "x"})",
                                                     {{"a", 1}, {"b", "x"}},
                                                     {{"list", 7}}},
                                           BoundCase{"NestedItemsCount",
                                                     R"({"deep": {"x": [1, {"y": [2, 3]}]}, "after": 2})",
                                                     {{"after", 2}},
                                                     {{"deep", 7}}},
                                           BoundCase{"TheOneThatTakesTheFilePastIt",
                                                     R"({"a": [1, 2, 3], "b": [1, 2], "c": 1})",
                                                     {{"a", Value::List{1, 2, 3}}, {"c", 1}},
                                                     {{"b", 3}}},
                                           BoundCase{"AScalarPastIt",
                                                     R"({"a": [1, 2, 3], "b": 1, "c": 2})",
                                                     {{"a", Value::List{1, 2, 3}}, {"b", 1}},
                                                     {{"c", 1}}},
                                           BoundCase{"ARepeatedNameCountsOnce",
                                                     R"({"a": [1, 2, 3, 4], "a": [1, 2, 3], "b": 1})",
                                                     {{"a", Value::List{1, 2, 3}}, {"b", 1}},
                                                     {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsReader, ReadsEveryKindAsTheStoredFormHoldsIt) {
    const auto read =
        readSettings(R"({"flag": true, "count": -3, "huge": 18446744073709551615, "ratio": 0.5, "name": "x",)"
                     R"( "list": [null, "y", {"z": null, "k": 1}], "empty": null})");
    ASSERT_EQ(read.status, Status::ok);
    EXPECT_EQ(read.values, (Value::Dictionary{{"flag", true},
                                              {"count", -3},
                                              {"huge", 18446744073709551615.0},
                                              {"ratio", 0.5},
                                              {"name", "x"},
                                              {"list", Value::List{"y", Value::Dictionary{{"k", 1}}}}}));
    EXPECT_EQ(read.values.at("huge").kind(), Value::Kind::real) << "beyond the signed range";
    EXPECT_EQ(read.skippedNulls, 2);
    EXPECT_THAT(read.settingsWithoutValue, ElementsAre("empty"));
    EXPECT_TRUE(read.refused.empty());
}

TEST(SettingsReader, TellsTextThatIsNotJsonFromJsonThatIsNotAnObject) {
    EXPECT_EQ(readSettings(R"({"a": 1)").status, Status::notJson);
    EXPECT_EQ(readSettings("").status, Status::notJson);
    EXPECT_EQ(readSettings(R"({"a": 1} x)").status, Status::notJson);
    EXPECT_EQ(readSettings("[1, 2]").status, Status::notObject);
    EXPECT_EQ(readSettings("\"text\"").status, Status::notObject);
    EXPECT_EQ(readSettings("[1, 2").status, Status::notJson);
    EXPECT_TRUE(readSettings("[{\"a\": 1}]").values.empty());
}

TEST(SettingsReader, CountsItemsAsTheReadDoes) {
    const auto read = readSettings(R"({"a": [1, [2, {"b": 3}]], "c": "d"})");
    EXPECT_EQ(settingsItemCount(read.values), 7u);
}

TEST(SettingsReader, SaysWhatWasLeftOutAndWhy) {
    EXPECT_EQ(refusalText({"list", 1500000}),
              "the setting \"list\" holds 1500000 items, more than the 1000000 a settings file may hold");
    EXPECT_EQ(refusalText({"b", 3}, 5),
              "the setting \"b\" holds 3 items: with the settings before it, more than the 5 a settings file "
              "may hold");
}

}  // namespace
}  // namespace platform
