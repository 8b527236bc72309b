/*
 * Checks how the four appearance controllers read, keep and write their settings, using user
 * defaults over a preferences store. The table tests put a raw value under a controller's key,
 * make a new controller and compare its getter, because a controller reads the stored value only
 * in its constructor. Other tests call set and then look at the stored text, or make a second
 * controller on the same defaults to go through the stored form again. The restart test builds its
 * own store over a temporary folder, so that two stores can follow each other on the same data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Application/Theme/OpacityController.h"
#include "Application/Theme/SearchMatchStyleController.h"
#include "Application/Theme/SizeModeController.h"
#include "Application/Theme/ThemeController.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {
namespace {

using platform::Value;

// googletest makes a new fixture object for each test, so each one starts with its own store and
// defaults.
class AppearanceSettingsTest : public ::testing::Test {
protected:
    platform::PreferencesStore store{std::nullopt};
    // Declared after store because members are built in declaration order and this one takes the
    // store in its constructor.
    platform::UserDefaults defaults{"com.hestovar.velmar.tests", store};
};

TEST_F(AppearanceSettingsTest, NothingStoredGivesTheDefaults) {
    // The opacity's default exists only once its controller is made.
    EXPECT_FALSE(defaults.contains(OpacityController::key));
    EXPECT_EQ(ThemeController(defaults).getTheme(), Theme::light);
    EXPECT_EQ(SearchMatchStyleController(defaults).getSearchMatchStyle(),
              SearchMatchStyle::underlineMatching);
    EXPECT_EQ(SizeModeController(defaults).getSizeMode(), SizeMode::fullscreen());
    // Has to come after the contains check above, since this constructor is what registers 1.0 for
    // the key.
    EXPECT_DOUBLE_EQ(OpacityController(defaults).getOpacity(), 1.0);
}

struct StoredThemeCase {
    Value stored;
    Theme theme;
};

TEST_F(AppearanceSettingsTest, OnlyTheExactTextDarkGivesTheDarkTheme) {
    // The comparison is case-sensitive, so "Dark" falls back to light, and a number such as 1
    // offers no text to compare at all.
    for (const auto& [stored, theme] : std::vector<StoredThemeCase>{{"dark", Theme::dark},
                                                                    {"Dark", Theme::light},
                                                                    {"black", Theme::light},
                                                                    {"light", Theme::light},
                                                                    {Value(1), Theme::light}}) {
        defaults.set(ThemeController::key, stored);
        EXPECT_EQ(ThemeController(defaults).getTheme(), theme) << stored.description();
    }
}

TEST_F(AppearanceSettingsTest, OnlyTheExactTextNoneTurnsUnderliningOff) {
    // "underline" is not the name that set writes, yet it gives underlineMatching: whatever
    // differs from "none" takes the fallback.
    for (const auto& [stored, style] : std::vector<std::pair<Value, SearchMatchStyle>>{
             {"none", SearchMatchStyle::none},
             {"underline", SearchMatchStyle::underlineMatching},
             {"None", SearchMatchStyle::underlineMatching},
             {Value(false), SearchMatchStyle::underlineMatching}}) {
        defaults.set(SearchMatchStyleController::key, stored);
        EXPECT_EQ(SearchMatchStyleController(defaults).getSearchMatchStyle(), style) << stored.description();
    }
}

TEST_F(AppearanceSettingsTest, ReadsTheSizeModeStrictly) {
    struct Case {
        Value stored;
        SizeMode mode;
    };
    // The second row shows that key order is free and that whole numbers count as scales. A scale
    // written as the text "0.4" fails the number check, the bare word relative does not parse as
    // JSON, and [1, 2] parses but is no object. The number 0.5 has no text, so it never reaches
    // the JSON reader.
    for (const auto& [stored, mode] : std::vector<Case>{
             {R"({"caseName":"relative","widthScale":0.3,"heightScale":0.4})", SizeMode::relative(0.3, 0.4)},
             {R"({"heightScale":1,"caseName":"relative","widthScale":1})", SizeMode::relative(1, 1)},
             {R"({"caseName":"relative","widthScale":0.3})", SizeMode::fullscreen()},
             {R"({"caseName":"relative","widthScale":0.3,"heightScale":"0.4"})", SizeMode::fullscreen()},
             {R"({"widthScale":0.3,"heightScale":0.4})", SizeMode::fullscreen()},
             {R"({})", SizeMode::fullscreen()},
             {"relative", SizeMode::fullscreen()},
             {R"({"caseName":"Relative","widthScale":0.3,"heightScale":0.4})", SizeMode::fullscreen()},
             {R"({"caseName":"fullscreen"})", SizeMode::fullscreen()},
             {R"([1, 2])", SizeMode::fullscreen()},
             {Value(0.5), SizeMode::fullscreen()}}) {
        defaults.set(SizeModeController::key, stored);
        EXPECT_EQ(SizeModeController(defaults).getSizeMode(), mode) << stored.description();
    }
}

TEST_F(AppearanceSettingsTest, WritesTheSizeModeAsJson) {
    SizeModeController controller(defaults);
    controller.set(SizeMode::relative(0.5, 0.75));
    // Parsed before comparing, so the check does not depend on key order or on how the numbers are
    // printed.
    auto written = nlohmann::json::parse(*defaults.stringForKey(SizeModeController::key));
    EXPECT_EQ(written,
              (nlohmann::json{{"caseName", "relative"}, {"widthScale", 0.5}, {"heightScale", 0.75}}));
    EXPECT_EQ(SizeModeController(defaults).getSizeMode(), SizeMode::relative(0.5, 0.75));

    controller.set(SizeMode::fullscreen());
    EXPECT_EQ(*defaults.stringForKey(SizeModeController::key), R"({"caseName":"fullscreen"})");
    EXPECT_EQ(controller.getSizeMode(), SizeMode::fullscreen());
    EXPECT_EQ(SizeModeController(defaults).getSizeMode(), SizeMode::fullscreen());

    // A scale that is no number never comes back as a relative mode.
    controller.set(SizeMode::relative(std::numeric_limits<double>::quiet_NaN(), 0.5));
    // Needs a new controller: the one above still holds the NaN mode in memory, while the stored
    // text already says full screen.
    EXPECT_EQ(SizeModeController(defaults).getSizeMode(), SizeMode::fullscreen());
}

TEST_F(AppearanceSettingsTest, GettersAnswerFromMemoryAndSettersWriteThrough) {
    ThemeController theme(defaults);
    SearchMatchStyleController style(defaults);
    // Changes the stored value without going through the controller, which has already read light.
    defaults.set(ThemeController::key, "dark");
    EXPECT_EQ(theme.getTheme(), Theme::light) << "read once, when made";

    theme.set(Theme::dark);
    style.set(SearchMatchStyle::none);
    EXPECT_EQ(theme.getTheme(), Theme::dark);
    EXPECT_EQ(defaults.stringForKey(ThemeController::key), "dark");
    EXPECT_EQ(style.getSearchMatchStyle(), SearchMatchStyle::none);
    EXPECT_EQ(defaults.stringForKey(SearchMatchStyleController::key), "none");
    style.set(SearchMatchStyle::underlineMatching);
    // The full case name is written, although reading would accept any text but "none" for this
    // style.
    EXPECT_EQ(defaults.stringForKey(SearchMatchStyleController::key), "underlineMatching");
}

TEST_F(AppearanceSettingsTest, AnObserverHearsTheCurrentThemeThenEverySet) {
    dispatch::DeterministicScope deterministic;
    defaults.set(ThemeController::key, "dark");
    ThemeController controller(defaults);
    std::vector<Theme> heard;
    rx::DisposeBag bag;
    // Subscribing delivers the stored dark at once; the two calls of set then add dark again and
    // light, which makes three entries.
    controller.observeTheme().subscribe([&](const Theme& theme) { heard.push_back(theme); }).disposed(bag);

    controller.set(Theme::dark);
    controller.set(Theme::light);
    EXPECT_EQ(heard, (std::vector<Theme>{Theme::dark, Theme::dark, Theme::light}));

    // A subject made by the first set starts from the new theme.
    ThemeController fresh(defaults);
    // The controller above left light in the defaults, so fresh starts light. Its set creates the
    // subject and emits before anyone subscribes, and the later subscriber receives just the
    // latest value, one dark.
    fresh.set(Theme::dark);
    std::vector<Theme> late;
    fresh.observeTheme().subscribe([&](const Theme& theme) { late.push_back(theme); }).disposed(bag);
    EXPECT_EQ(late, (std::vector<Theme>{Theme::dark}));
}

// Uses no fixture, because the setting has to outlive the store that wrote it.
TEST(AppearanceSettings, TheOpacitySurvivesARestart) {
    base::testing::TemporaryFolder folder;
    {
        // The inner block destroys controller, defaults and store, in that order, before a second
        // store opens the folder, so 0.35 must come from what was left there.
        platform::PreferencesStore store(folder.path());
        platform::UserDefaults defaults("com.hestovar.velmar.tests", store);
        OpacityController controller(defaults);
        controller.set(0.35);
        EXPECT_DOUBLE_EQ(controller.getOpacity(), 0.35);
    }
    platform::PreferencesStore store(folder.path());
    platform::UserDefaults defaults("com.hestovar.velmar.tests", store);
    EXPECT_DOUBLE_EQ(OpacityController(defaults).getOpacity(), 0.35);

    // A text is read as the user defaults read a double.
    defaults.set(OpacityController::key, "abc");
    // The registered 1.0 stands in only for an absent value; here a text is present, so the result
    // is 0.0.
    EXPECT_DOUBLE_EQ(OpacityController(defaults).getOpacity(), 0.0);
}

}  // namespace
}  // namespace velmar
