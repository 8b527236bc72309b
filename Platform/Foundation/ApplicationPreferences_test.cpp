/*
 * Tests the preference functions against stores made for each test, so the shared store is not
 * touched. A table of stored values checks the Boolean reading and its format flag together. Two
 * further tests check that a value keeps its kind until it is removed, and that one store sees
 * another's writes only after synchronizing.
 */
#include "Platform/Foundation/ApplicationPreferences.h"

#include <gtest/gtest.h>

#include "Support/Base/Testing/TemporaryFolder.h"

namespace platform::preferences {
namespace {

constexpr std::string_view kApp = "com.example.Switcher";

struct BooleanCase {
    const char* name;
    std::optional<Value> stored;
    bool value;
    bool validFormat;
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// raw bytes of the struct.
void PrintTo(const BooleanCase& c, std::ostream* os) {
    *os << c.name;
}

class AppBooleanValueTest : public ::testing::TestWithParam<BooleanCase> {};

TEST_P(AppBooleanValueTest, ReadsBooleanLikeValues) {
    PreferencesStore store(std::nullopt);
    const auto& c = GetParam();
    setValue("tid_checked", c.stored, kApp, store);
    // Starts as the opposite of the expected flag, so the check below fails if the call leaves it
    // unwritten.
    bool valid = !c.validFormat;
    EXPECT_EQ(getAppBooleanValue("tid_checked", kApp, &valid, store), c.value);
    EXPECT_EQ(valid, c.validFormat);
    // The flag is optional: a null pointer must give the same reading.
    EXPECT_EQ(getAppBooleanValue("tid_checked", kApp, nullptr, store), c.value);
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores. Half shows that a number is not truncated first: 0.5 would become 0 and read as
// false.
INSTANTIATE_TEST_SUITE_P(Values,
                         AppBooleanValueTest,
                         ::testing::Values(BooleanCase{"Absent", std::nullopt, false, false},
                                           BooleanCase{"True", true, true, true},
                                           BooleanCase{"False", false, false, true},
                                           BooleanCase{"One", 1, true, true},
                                           BooleanCase{"Zero", 0, false, true},
                                           BooleanCase{"Half", 0.5, true, true},
                                           BooleanCase{"TrueText", "TRUE", true, true},
                                           BooleanCase{"YesText", "yes", true, true},
                                           BooleanCase{"NoText", "No", false, true},
                                           BooleanCase{"OtherText", "maybe", false, false},
                                           BooleanCase{"Array", Value::List{true}, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApplicationPreferences, ValuesKeepTheirKindSoThatReadersCanCheckIt) {
    PreferencesStore store(std::nullopt);
    setValue("tid_value", Value(42), kApp, store);
    auto value = copyAppValue("tid_value", kApp, store);
    ASSERT_TRUE(value);
    // An integer is not turned into text on request; a reader that wants text has to notice the
    // mismatch.
    EXPECT_FALSE(value->asText());
    EXPECT_EQ(value->kind(), Value::Kind::integer);
    EXPECT_EQ(value->numberAs<int>(), 42);

    // Setting nothing removes the key, so the next read finds no value rather than an empty one.
    setValue("tid_value", std::nullopt, kApp, store);
    EXPECT_EQ(copyAppValue("tid_value", kApp, store), std::nullopt);
    EXPECT_EQ(copyAppValue("tid_value", "com.example.Other", store), std::nullopt);
}

TEST(ApplicationPreferences, SynchronizeMakesAnotherProcessesValuesVisible) {
    base::testing::TemporaryFolder temporary;
    // Two stores over the same folder stand in for two processes sharing one preference file.
    PreferencesStore ours(temporary.path());
    PreferencesStore theirs(temporary.path());
    EXPECT_FALSE(getAppBooleanValue("tid_checked", kApp, nullptr, ours));

    setValue("tid_checked", Value(true), kApp, theirs);
    setValue("tid_campaign", Value("C1"), kApp, theirs);
    // The other store has already written, but this one still answers from what it read before.
    EXPECT_FALSE(getAppBooleanValue("tid_checked", kApp, nullptr, ours));
    EXPECT_TRUE(synchronize(kApp, ours));
    EXPECT_TRUE(getAppBooleanValue("tid_checked", kApp, nullptr, ours));
    EXPECT_EQ(copyAppValue("tid_campaign", kApp, ours), Value("C1"));
}

}  // namespace
}  // namespace platform::preferences
