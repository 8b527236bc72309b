/*
 * Tests the name tables and the reading and writing of switcher parameters. One test takes raw
 * values there and back, one writes parameters, adds entries the reader should ignore and compares
 * what is read, and one checks through ActionHotkeyModel::make which parameters produce a switcher
 * model.
 */
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"

#include <gtest/gtest.h>

#include <string>

#include "Frameworks/Hotkey/Model/ChildHotkeyName.h"
#include "Frameworks/Hotkey/Model/HotkeyActionName.h"
#include "Frameworks/Hotkey/Model/SwitchableItemName.h"

namespace hotkey {
namespace {

using platform::Value;

TEST(SwitcherActionHotkeyModel, NamesKeepTheirPositionsAndRawValues) {
    EXPECT_EQ(rawValue(HotkeyActionName::switcherCycle), "switcherCycle");
    EXPECT_EQ(hotkeyActionNameFromRawValue("oneShortcutRecorder"), HotkeyActionName::oneShortcutRecorder);
    EXPECT_EQ(hotkeyActionNameFromRawValue("nope"), std::nullopt);
    EXPECT_EQ(childHotkeyNameFromRawValue(rawValue(ChildHotkeyName::previousCycle)),
              ChildHotkeyName::previousCycle);
    // Looping over the arrays covers every listed name, so a name added to an array but not to its
    // rawValue switch fails here.
    for (auto name : allSwitcherViewTypeNames) {
        EXPECT_EQ(switcherViewTypeNameFromRawValue(rawValue(name)), name);
    }
    for (auto name : allSwitchableItemNames) {
        EXPECT_EQ(switchableItemNameFromRawValue(rawValue(name)), name);
    }
    // Pins the numeric position: panel is 0, search 1 and cycle 2, so a view type inserted before
    // cycle breaks this check.
    EXPECT_EQ(static_cast<int>(SwitcherViewTypeName::cycle), 2);
    EXPECT_EQ(allSwitchableItemNames[0], SwitchableItemName::window);
}

TEST(SwitcherActionHotkeyModel, ReadsWhatItWritesAndPassesOverWhatItDoesNotKnow) {
    SwitcherActionHotkeyModel::Parameters parameters;
    parameters.enabledItems[SwitcherViewTypeName::panel] = {true, true, true};
    parameters.enabledItems[SwitcherViewTypeName::search] = {false, false, true};
    parameters.filters[SwitcherViewTypeName::panel] = {true, true};
    // With both filters off an empty list is written, and the entry must still come back rather
    // than vanish.
    parameters.filters[SwitcherViewTypeName::drillDown] = {false, false};
    parameters.previewViewEnabled[SwitcherViewTypeName::cycle] = false;
    auto params = SwitcherActionHotkeyModel::makeActionParams(parameters);

    // A later version's entries, unknown names and values of the wrong kind are passed over.
    auto enabledItems = *params["enabledItems"].asDictionary();
    enabledItems["futureView"] = Value::List{Value("window")};
    // The parameters had no cycle entry here, so this adds one in which only "window" is usable.
    enabledItems["cycle"] = Value::List{Value("window"), Value("hologram"), Value(3)};
    params["enabledItems"] = enabledItems;
    auto preview = *params["previewViewEnabled"].asDictionary();
    // Text in place of a Boolean must not create a panel entry, so the expected preview map stays
    // as it was, with only cycle set to false.
    preview["panel"] = Value("yes");
    params["previewViewEnabled"] = preview;
    params["somethingElse"] = Value(1);

    auto read = SwitcherActionHotkeyModel::parse(params);
    // Stops the test when nothing was read, since the comparisons below dereference `read`.
    ASSERT_TRUE(read);
    auto expected = parameters;
    // The one difference from what was written: windows on, from the "window" element added to
    // cycle above.
    expected.enabledItems[SwitcherViewTypeName::cycle] = {true, false, false};
    EXPECT_EQ(read->enabledItems, expected.enabledItems);
    EXPECT_EQ(read->filters, expected.filters);
    EXPECT_EQ(read->previewViewEnabled, expected.previewViewEnabled);
}

TEST(SwitcherActionHotkeyModel, OnlySwitcherParametersMakeASwitcherModel) {
    struct Case {
        const char* name;
        Value::Dictionary params;
        bool switcher;
    };
    // "window" is an item name, not a top-level parameter key, so "unrelated" is no switcher's.
    // The last case pairs a wrong kind with a valid dictionary to show that one bad entry is
    // enough to refuse.
    const Case cases[] = {
        {"none", {}, false},
        {"unrelated", {{"window", 3}}, false},
        {"previewOnly", {{"previewViewEnabled", Value::Dictionary{{"cycle", true}}}}, true},
        {"emptyFilters", {{"filters", Value::Dictionary{}}}, true},
        {"filtersNotADictionary", {{"filters", Value::List{}}, {"enabledItems", Value::Dictionary{}}}, false},
    };
    for (const auto& c : cases) {
        auto model = ActionHotkeyModel::make("h", std::nullopt, HotkeyModel(0x100000, 1), "a", c.params);
        EXPECT_EQ(model->asSwitcherActionHotkeyModel() != nullptr, c.switcher) << c.name;
        // The parameters must be kept unchanged whichever model is made, including those refused
        // as a switcher's.
        EXPECT_EQ(model->actionParams(), c.params) << c.name;
    }
}

}  // namespace
}  // namespace hotkey
