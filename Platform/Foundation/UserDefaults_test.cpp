/*
 * Tests the user defaults against real files in a temporary folder. The fixture names the standard
 * suite and points the shared store at the folder, and relaunch repeats that reset so that later
 * reads must come from the files. The tests cover persistence, registered defaults, typed
 * conversions, damaged files, separate suites and writes from a second store. The standard object
 * and the shared store are global, so each test relies on the reset before and after it.
 */
#include "Platform/Foundation/UserDefaults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/ApplicationPreferences.h"
#include "Platform/Foundation/SystemLog.h"
#include "Support/Base/Testing/TemporaryFolder.h"

namespace platform {
namespace {

using base::testing::TemporaryFolder;

// Members are destroyed after TearDown, so the shared store has already left the folder when
// `temporary` goes away.
class UserDefaultsTest : public ::testing::Test {
protected:
    // The log is cleared last, so entries from earlier tests or from the reset itself do not
    // count. The damaged file test expects exactly one entry.
    void SetUp() override {
        UserDefaults::setStandardSuiteName("com.example.Switcher");
        UserDefaults::resetStandardForTesting(temporary.path());
        clearRecentSystemLogEntries();
    }
    // Puts the shared store back to memory only, so that nothing later writes into this test's
    // folder.
    void TearDown() override { UserDefaults::resetStandardForTesting(std::nullopt); }

    // What the next launch of the process would see: the files, and nothing held in memory.
    void relaunch() { UserDefaults::resetStandardForTesting(temporary.path()); }

    TemporaryFolder temporary;
};

// Covers a Boolean, a text, a fraction and a set, since each must keep its type through the file.
// The set goes in as "b", "a" and is compared as a set, so the order in the file does not matter
// here.
TEST_F(UserDefaultsTest, ValuesSurviveTheNextLaunch) {
    auto& defaults = UserDefaults::standard();
    defaults.set("NotFirstLaunch", true);
    defaults.set("log.level", "debug");
    defaults.set("appearance.currentSwitcherOpacity", 0.35);
    defaults.set("recent", std::set<std::string>{"b", "a"});

    relaunch();
    auto& again = UserDefaults::standard();
    EXPECT_EQ(&again, &defaults);  // one object for the whole process
    EXPECT_TRUE(again.boolForKey("NotFirstLaunch"));
    EXPECT_EQ(again.stringForKey("log.level"), "debug");
    EXPECT_EQ(again.doubleForKey("appearance.currentSwitcherOpacity"), 0.35);
    EXPECT_EQ(again.stringSetForKey("recent"), (std::set<std::string>{"a", "b"}));
    EXPECT_TRUE(std::filesystem::exists(temporary.path() / "com.example.Switcher.json"));
}

// Follows one key through the order of lookup: absent, registered 1.0, stored 0.35, and 1.0 again
// once the stored value is removed.
TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerOnlyForKeysNeverStoredAndAreNeverWritten) {
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.contains("appearance.currentSwitcherOpacity"));
    EXPECT_EQ(defaults.doubleForKey("appearance.currentSwitcherOpacity"), 0.0);

    defaults.registerDefaults({{"appearance.currentSwitcherOpacity", 1.0}});
    EXPECT_TRUE(defaults.contains("appearance.currentSwitcherOpacity"));
    EXPECT_EQ(defaults.doubleForKey("appearance.currentSwitcherOpacity"), 1.0);

    defaults.set("appearance.currentSwitcherOpacity", 0.35);
    EXPECT_EQ(defaults.doubleForKey("appearance.currentSwitcherOpacity"), 0.35);
    defaults.removeObjectForKey("appearance.currentSwitcherOpacity");
    EXPECT_EQ(defaults.doubleForKey("appearance.currentSwitcherOpacity"), 1.0);

    defaults.set("appearance.currentSwitcherOpacity", 0.35);
    // The reference taken before the relaunch is still good, because the reset empties the
    // standard object and does not replace it. The stored 0.35 returns from the file, while the
    // registered 1.0 is gone.
    relaunch();
    EXPECT_EQ(defaults.doubleForKey("appearance.currentSwitcherOpacity"), 0.35);
    defaults.removeObjectForKey("appearance.currentSwitcherOpacity");
    EXPECT_FALSE(defaults.contains("appearance.currentSwitcherOpacity"));  // the registration is gone too

    // "b" is registered twice and keeps the later 3, "a" is untouched by the second call, and the
    // stored "c" joins them in the merged dictionary.
    defaults.registerDefaults({{"a", 1}, {"b", 2}});
    defaults.registerDefaults({{"b", 3}});
    defaults.set("c", 4);
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Value::Dictionary{{"a", 1}, {"b", 3}, {"c", 4}}));
}

// One stored value with the result expected from each of the four typed reads. An empty asString
// means that the value has no text form.
struct ConversionCase {
    const char* name;
    Value stored;
    bool asBool;
    std::int64_t asInteger;
    double asDouble;
    std::optional<std::string> asString;
};

// GoogleTest finds this function by the type of its argument and prints the name in place of the
// raw bytes of the struct.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

// Deriving from the fixture gives each case its own folder and a fresh reset, so all cases can
// share the key "key".
class UserDefaultsConversionTest : public UserDefaultsTest,
                                   public ::testing::WithParamInterface<ConversionCase> {};

// The last check reads the value back unconverted after the typed reads, so a conversion that
// changed what is stored would fail.
TEST_P(UserDefaultsConversionTest, TypedReadsConvertLikeThePlatform) {
    const auto& c = GetParam();
    auto& defaults = UserDefaults::standard();
    defaults.set("key", c.stored);
    EXPECT_EQ(defaults.boolForKey("key"), c.asBool);
    EXPECT_EQ(defaults.integerForKey("key"), c.asInteger);
    EXPECT_EQ(defaults.doubleForKey("key"), c.asDouble);
    EXPECT_EQ(defaults.stringForKey("key"), c.asString);
    EXPECT_EQ(defaults.objectForKey("key"), c.stored);
}

// The texts mark where the three conversions part. "0.35" is false, 0 and 0.35; "YES" is true but
// 0 as a number; the twenty nines clamp to INT64_MAX as an integer yet give 1e20 as a double. The
// names become part of the test names, so they must be unique and hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Values,
    UserDefaultsConversionTest,
    ::testing::Values(ConversionCase{"True", true, true, 1, 1.0, "1"},
                      ConversionCase{"False", false, false, 0, 0.0, "0"},
                      ConversionCase{"Zero", 0, false, 0, 0.0, "0"},
                      ConversionCase{"Seven", 7, true, 7, 7.0, "7"},
                      ConversionCase{"Fraction", 0.35, true, 0, 0.35, "0.35"},
                      ConversionCase{"NegativeFraction", -2.75, true, -2, -2.75, "-2.75"},
                      ConversionCase{"NumericText", "0.35", false, 0, 0.35, "0.35"},
                      ConversionCase{"PaddedText", "  12px", true, 12, 12.0, "  12px"},
                      ConversionCase{"SignedText", "+4.5e1", true, 4, 45.0, "+4.5e1"},
                      ConversionCase{"WordText", "abc", false, 0, 0.0, "abc"},
                      ConversionCase{"Yes", "YES", true, 0, 0.0, "YES"},
                      ConversionCase{"TrueText", "true", true, 0, 0.0, "true"},
                      ConversionCase{"No", "no", false, 0, 0.0, "no"},
                      ConversionCase{"ZeroPadded", "007", true, 7, 7.0, "007"},
                      ConversionCase{"EmptyText", "", false, 0, 0.0, ""},
                      ConversionCase{"HugeText", "99999999999999999999", true, INT64_MAX, 1e20,
                                     "99999999999999999999"},
                      ConversionCase{"Array", Value::List{1}, false, 0, 0.0, std::nullopt},
                      ConversionCase{"Dictionary", Value::Dictionary{{"a", 1}}, false, 0, 0.0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The plain reads fall back to false and zero, while the optional ones return nothing, so a caller
// of those can tell a missing key.
TEST_F(UserDefaultsTest, AbsentKeysReadAsFalseZeroAndNothing) {
    auto& defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.boolForKey("missing"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_EQ(defaults.doubleForKey("missing"), 0.0);
    EXPECT_EQ(defaults.stringForKey("missing"), std::nullopt);
    EXPECT_EQ(defaults.objectForKey("missing"), std::nullopt);
    EXPECT_EQ(defaults.arrayForKey("missing"), std::nullopt);
    EXPECT_EQ(defaults.dictionaryForKey("missing"), std::nullopt);
    EXPECT_EQ(defaults.stringArrayForKey("missing"), std::nullopt);
}

// The mixed array is refused as an array of texts but is still readable through arrayForKey, so
// the element check belongs to the typed read and not to storage. The repeated "b" survives in the
// vector and merges in the set.
TEST_F(UserDefaultsTest, StringArraysHoldOnlyTexts) {
    auto& defaults = UserDefaults::standard();
    defaults.set("texts", Value::List{"b", "a", "b"});
    defaults.set("mixed", Value::List{"a", 1});
    EXPECT_EQ(defaults.stringArrayForKey("texts"), (std::vector<std::string>{"b", "a", "b"}));
    EXPECT_EQ(defaults.stringSetForKey("texts"), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(defaults.stringArrayForKey("mixed"), std::nullopt);
    EXPECT_EQ(defaults.arrayForKey("mixed"), (Value::List{"a", 1}));
    EXPECT_EQ(defaults.dictionaryForKey("texts"), std::nullopt);
}

// The file is cut off in the middle of a text, so it cannot be parsed. It is written behind the
// store's back, and the relaunch makes the store forget what it holds before the read. The read
// must find nothing and log one error naming the file. A later write must work and survive a
// relaunch, with the damaged bytes kept beside it under the ".damaged" name.
TEST_F(UserDefaultsTest, ADamagedFileIsReportedAndTheDefaultsStartEmpty) {
    const auto file = temporary.path() / "com.example.Switcher.json";
    base::testing::writeFile(file, "{\"log.level\": \"deb");
    relaunch();

    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("log.level"), std::nullopt);
    auto log = recentSystemLogEntries();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, SystemLogLevel::error);
    EXPECT_THAT(log[0].message, ::testing::HasSubstr(file.string()));

    defaults.set("NotFirstLaunch", true);
    relaunch();
    EXPECT_TRUE(defaults.boolForKey("NotFirstLaunch"));
    EXPECT_EQ(base::testing::readFile(temporary.path() / "com.example.Switcher.json.damaged"),
              "{\"log.level\": \"deb");
}

// Checked in both directions, with a write through one interface and a read through the other, and
// no relaunch or synchronize between them.
TEST_F(UserDefaultsTest, StandardDefaultsAndApplicationPreferencesOfOneIdentifierAreTheSameValues) {
    preferences::setValue("tid_value", Value("T1"), "com.example.Switcher");
    EXPECT_EQ(UserDefaults::standard().stringForKey("tid_value"), "T1");
    UserDefaults::standard().set("log.level", "info");
    EXPECT_EQ(preferences::copyAppValue("log.level", "com.example.Switcher"), Value("info"));
}

// Both objects use the shared store, so it is the suite name alone that keeps the values apart.
TEST_F(UserDefaultsTest, SuitesAreSeparate) {
    UserDefaults other("com.example.Other");
    other.set("key", 1);
    EXPECT_FALSE(UserDefaults::standard().contains("key"));
    EXPECT_EQ(other.integerForKey("key"), 1);
    EXPECT_EQ(other.suiteName(), "com.example.Other");
    EXPECT_EQ(UserDefaults::standard().suiteName(), "com.example.Switcher");
}

// A second store on the same folder stands for the other process. The first read comes before its
// write, so the next one shows that a suite already read keeps its old view until synchronize is
// called.
TEST_F(UserDefaultsTest, SynchronizeSeesAnotherProcessesWrite) {
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("log.level"), std::nullopt);
    PreferencesStore anotherProcess(temporary.path());
    anotherProcess.setValue("com.example.Switcher", "log.level", Value("verbose"));
    EXPECT_EQ(defaults.stringForKey("log.level"), std::nullopt);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.stringForKey("log.level"), "verbose");
}

}  // namespace
}  // namespace platform
