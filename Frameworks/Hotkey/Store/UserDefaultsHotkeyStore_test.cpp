/*
 * Exercises the store over real preferences files in a temporary folder. Tests change the store
 * through its public methods, often call relaunch to drop the objects in memory, and then check
 * what a new store reads back from the same files. The parameterized suite plants unreadable
 * values under the store key and checks that they survive untouched while the hotkeys work from
 * memory. The recording logger outlives a relaunch, so its counts cover the whole test.
 */
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreCreationChecker.h"
#include "Frameworks/Hotkey/Testing/DefaultCycleBinding.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Support/Base/Testing/TemporaryFolder.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace hotkey {
namespace {

using platform::Value;

using testing::kCommand;
using testing::kCommandOption;
using testing::kCommandShift;

// The order of the members matters: each initializer uses the ones above it, and destruction runs
// in reverse, so the store goes before the defaults it refers to, and the folder outlasts them
// all.
class UserDefaultsHotkeyStoreTest : public ::testing::Test {
protected:
    // What the next launch sees: the files only.
    void relaunch() {
        preferences = std::make_unique<platform::PreferencesStore>(folder.path());
        defaults = std::make_unique<platform::UserDefaults>("com.hestovar.velmar", *preferences);
        // The same log is passed on, so messages of earlier launches remain in it.
        store = std::make_shared<UserDefaultsHotkeyStore>(log, *defaults);
    }

    std::optional<std::string> storedText() const {
        auto value = defaults->objectForKey(UserDefaultsHotkeyStore::storeKey);
        if (!value || !value->asText()) {
            return std::nullopt;
        }
        return *value->asText();
    }

    base::testing::TemporaryFolder folder;
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::unique_ptr<platform::PreferencesStore> preferences =
        std::make_unique<platform::PreferencesStore>(folder.path());
    std::unique_ptr<platform::UserDefaults> defaults =
        std::make_unique<platform::UserDefaults>("com.hestovar.velmar", *preferences);
    std::shared_ptr<UserDefaultsHotkeyStore> store =
        std::make_shared<UserDefaultsHotkeyStore>(log, *defaults);
};

TEST_F(UserDefaultsHotkeyStoreTest, BindsTheDefaultCycleHotkeyWithItsReverseChildAndKeepsItForTheNextLaunch) {
    HotkeyStoreCreationChecker checker(store);
    EXPECT_TRUE(checker.needsCreating());

    testing::bindDefaultCycleHotkey(*store);
    relaunch();

    // A new checker is needed because relaunch put another store in place, while the first checker
    // was given the old one.
    HotkeyStoreCreationChecker again(store);
    EXPECT_FALSE(again.needsCreating());
    auto hotkeys = store->storedHotkeys();
    ASSERT_EQ(hotkeys.size(), 1u);
    const StoredHotkey& cycle = hotkeys[0];
    EXPECT_EQ(cycle.hotkeyName, "nextCycle");
    EXPECT_EQ(cycle.hotkeyModel, HotkeyModel(kCommand, 48));
    EXPECT_EQ(cycle.actionName, "switcherCycle");
    EXPECT_TRUE(cycle.enabled);
    // Binding a default does not count as a user change, which leaves the entry open to a later
    // default.
    EXPECT_FALSE(cycle.userModified);
    ASSERT_EQ(cycle.childHotkeys.size(), 1u);
    EXPECT_EQ(cycle.childHotkeys[0],
              (StoredChildHotkey{"previousCycle", HotkeyModel(kCommandShift, 48), true, false}));

    // The parameters come back as the switcher reads them: windows only, no filters, the preview on,
    // in the cycle and drill-down views and no others.
    auto parameters = SwitcherActionHotkeyModel::parse(cycle.actionParams);
    ASSERT_TRUE(parameters);
    const HotkeyEnabledItemsModel windowsOnly{true, false, false};
    EXPECT_EQ(parameters->enabledItems,
              (SwitcherActionHotkeyModel::EnabledItems{{SwitcherViewTypeName::cycle, windowsOnly},
                                                       {SwitcherViewTypeName::drillDown, windowsOnly}}));
    EXPECT_EQ(parameters->filters,
              (SwitcherActionHotkeyModel::Filters{{SwitcherViewTypeName::cycle, {}},
                                                  {SwitcherViewTypeName::drillDown, {}}}));
    EXPECT_EQ(parameters->previewViewEnabled,
              (SwitcherActionHotkeyModel::PreviewViewEnabled{{SwitcherViewTypeName::cycle, true},
                                                             {SwitcherViewTypeName::drillDown, true}}));

    // Without a child name the question is about the hotkey itself; with one, about that child
    // only.
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt), HotkeyModel(kCommand, 48));
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", "previousCycle"), HotkeyModel(kCommandShift, 48));
}

TEST_F(UserDefaultsHotkeyStoreTest, ADefaultNeverOverwritesWhatTheUserChanged) {
    testing::bindDefaultCycleHotkey(*store);
    ASSERT_TRUE(store->setHotkey("nextCycle", std::nullopt, HotkeyModel(kCommandOption, 48)));
    // Only the child is cleared and only the parent is given new keys, so each of the two
    // userModified flags has to protect its own entry.
    ASSERT_TRUE(store->clearHotkey("nextCycle", "previousCycle"));

    // The next launch binds the default again, as the program does at the end of onboarding.
    relaunch();
    testing::bindDefaultCycleHotkey(*store);

    auto cycle = store->storedHotkey("nextCycle");
    ASSERT_TRUE(cycle);
    // The second binding offers Command with 48, but the userModified flag read back from the file
    // is true, so Command and Option with 48 stays.
    EXPECT_EQ(cycle->hotkeyModel, HotkeyModel(kCommandOption, 48));
    EXPECT_TRUE(cycle->enabled);
    EXPECT_TRUE(cycle->userModified);
    const StoredChildHotkey* reverse = cycle->childHotkey("previousCycle");
    ASSERT_NE(reverse, nullptr);
    // The cleared child is still stored, only turned off; the default that has it enabled does not
    // turn it on again.
    EXPECT_FALSE(reverse->enabled);
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", "previousCycle"), std::nullopt);
    EXPECT_TRUE(
        log->contains(logging::Level::info, "Kept the user's hotkey over its default. hotkeyName=nextCycle"));
}

TEST_F(UserDefaultsHotkeyStoreTest, AnUntouchedBindingTakesTheNewDefault) {
    store->bindDefault("panel", kCommand, 49, "switcherPanel", {}, false, {});
    // The child does not exist yet, so this adds it, marked as changed by the user, while the
    // parent stays untouched. The next binding therefore meets both cases in one entry.
    ASSERT_TRUE(store->setHotkey("panel", "extra", HotkeyModel(kCommandShift, 49)));

    // The parent takes the new keys, enabled flag and parameters. For the children, "another" is
    // new and is appended, while "extra" is the user's and is skipped, so its offered Command with
    // 1 is dropped.
    store->bindDefault("panel", kCommandOption, 49, "switcherPanel", {{"note", "new"}}, true,
                       {{"extra", {kCommand, 1, true}}, {"another", {kCommand, 2, false}}});

    auto panel = store->storedHotkey("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->hotkeyModel, HotkeyModel(kCommandOption, 49));
    EXPECT_TRUE(panel->enabled);
    EXPECT_EQ(panel->actionParams, (Value::Dictionary{{"note", "new"}}));
    // The child the user set stays; the new child is added.
    ASSERT_EQ(panel->childHotkeys.size(), 2u);
    // "extra" comes first although the map of defaults is walked in name order, because it was in
    // the list before "another" was appended.
    EXPECT_EQ(panel->childHotkeys[0],
              (StoredChildHotkey{"extra", HotkeyModel(kCommandShift, 49), true, true}));
    EXPECT_EQ(panel->childHotkeys[1], (StoredChildHotkey{"another", HotkeyModel(kCommand, 2), false, false}));
}

TEST_F(UserDefaultsHotkeyStoreTest, ChangesOfAMissingHotkeyAreRefused) {
    // Nothing is bound yet, and setting a hotkey does not create one.
    EXPECT_FALSE(store->setHotkey("nextCycle", std::nullopt, HotkeyModel(kCommand, 1)));
    testing::bindDefaultCycleHotkey(*store);
    EXPECT_FALSE(store->clearHotkey("nextCycle", "noSuchChild"));
    EXPECT_FALSE(store->clearHotkey("noSuchHotkey", std::nullopt));
    // The one entry is the bound default, so none of the refused calls left an entry behind.
    EXPECT_EQ(store->storedHotkeys().size(), 1u);
}

TEST_F(UserDefaultsHotkeyStoreTest, AnnouncesEveryChange) {
    int changes = 0;
    auto subscription = store->changes().subscribe([&](const rx::Unit&) { ++changes; });

    testing::bindDefaultCycleHotkey(*store);
    store->setHotkey("nextCycle", std::nullopt, HotkeyModel(kCommandOption, 48));
    store->clearHotkey("nextCycle", "previousCycle");
    store->setHotkey("noSuchHotkey", std::nullopt, HotkeyModel(kCommand, 1));

    // One each for the binding, the set and the clear. The binding counts once although it also
    // stores a child, and the refused set returns before it announces anything.
    EXPECT_EQ(changes, 3);
    // The subscriber holds a reference to the local counter, so it is disposed while the counter
    // still exists.
    subscription.dispose();
}

// A damaged store never stops the process: it is logged once and left as it is, and the defaults
// (and the user's changes) apply for the run from memory.
struct DamagedStoreCase {
    const char* name;
    Value value;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the value,
// which can be a text of more than 40000 characters.
void PrintTo(const DamagedStoreCase& storeCase, std::ostream* os) {
    *os << storeCase.name;
}

class DamagedHotkeyStoreTest : public UserDefaultsHotkeyStoreTest,
                               public ::testing::WithParamInterface<DamagedStoreCase> {};

TEST_P(DamagedHotkeyStoreTest, IsLoggedLeftInPlaceAndTheDefaultsApplyForTheRun) {
    // Written through the defaults before the relaunch, so that the new store meets the value on
    // its first read.
    defaults->set(UserDefaultsHotkeyStore::storeKey, GetParam().value);
    relaunch();
    const auto before = defaults->objectForKey(UserDefaultsHotkeyStore::storeKey);

    EXPECT_TRUE(store->storedHotkeys().empty());
    EXPECT_TRUE(store->isDamaged());
    // A damaged store counts as not created, which is what leads the program to bind its defaults.
    EXPECT_TRUE(HotkeyStoreCreationChecker(store).needsCreating());

    testing::bindDefaultCycleHotkey(*store);
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt), HotkeyModel(kCommand, 48));
    // Succeeds although nothing is written, because the change holds in memory.
    EXPECT_TRUE(store->setHotkey("nextCycle", std::nullopt, HotkeyModel(kCommandOption, 48)));
    EXPECT_EQ(store->enabledHotkeyModel("nextCycle", std::nullopt), HotkeyModel(kCommandOption, 48));

    EXPECT_EQ(defaults->objectForKey(UserDefaultsHotkeyStore::storeKey), before);
    // Several calls have used the store by now, yet the damage is logged only at the first load.
    // This is checked before the second relaunch, whose store logs its own error to the same log.
    EXPECT_EQ(log->count(logging::Level::error), 1u);
    EXPECT_TRUE(log->contains(logging::Level::error, "Hotkey store is damaged"));
    EXPECT_TRUE(log->contains(logging::Level::warning, "the change applies for this run only"));

    // The next launch finds the same value and does the same.
    relaunch();
    EXPECT_TRUE(store->isDamaged());
    EXPECT_EQ(defaults->objectForKey(UserDefaultsHotkeyStore::storeKey), before);
}

// "NotAText" fails before decoding, since an integer has no text; the other values are texts and
// fail in decode. "AList" is valid JSON with a list where an object belongs, and "LaterVersion"
// differs from a readable empty store only in its number. The two deep cases put 20000 nested
// lists in different places, the parameters and the version. "KeyCodeAsText" quotes 48 where a
// number belongs. In "NameTwice" each entry is well formed alone, but lookups stop at the first
// match, so the second "a" could not be reached by name.
INSTANTIATE_TEST_SUITE_P(
    Values,
    DamagedHotkeyStoreTest,
    ::testing::Values(
        DamagedStoreCase{"NotJson", Value("{\"version\": 2, \"hotkeys\": [")},
        DamagedStoreCase{"NotAText", Value(std::int64_t{42})},
        DamagedStoreCase{"AList", Value("[]")},
        DamagedStoreCase{"LaterVersion", Value("{\"version\": 3, \"hotkeys\": []}")},
        // Nested far enough to exhaust the stack of a recursive walk.
        DamagedStoreCase{"DeepActionParams",
                         Value("{\"version\":2,\"hotkeys\":[{\"name\":\"a\",\"flags\":0,\"keycode\":1,"
                               "\"enabled\":true,\"userModified\":false,\"actionName\":\"x\","
                               "\"actionParams\":{\"filters\":" +
                               std::string(20000, '[') + std::string(20000, ']') + "},\"children\":[]}]}")},
        DamagedStoreCase{"DeepVersion", Value("{\"version\":" + std::string(20000, '[') +
                                              std::string(20000, ']') + ",\"hotkeys\":[]}")},
        DamagedStoreCase{"KeyCodeAsText",
                         Value("{\"version\":2,\"hotkeys\":[{\"name\":\"nextCycle\",\"flags\":1048576,"
                               "\"keycode\":\"48\",\"enabled\":true,\"userModified\":false,"
                               "\"actionName\":\"switcherCycle\",\"actionParams\":{},\"children\":[]}]}")},
        DamagedStoreCase{"NameTwice",
                         Value("{\"version\":2,\"hotkeys\":[{\"name\":\"a\",\"flags\":0,\"keycode\":1,"
                               "\"enabled\":true,\"userModified\":false,\"actionName\":\"x\","
                               "\"actionParams\":{},\"children\":[]},{\"name\":\"a\",\"flags\":0,"
                               "\"keycode\":2,\"enabled\":true,\"userModified\":false,\"actionName\":\"x\","
                               "\"actionParams\":{},\"children\":[]}]}")}),
    [](const ::testing::TestParamInfo<DamagedStoreCase>& info) { return std::string(info.param.name); });

TEST_F(UserDefaultsHotkeyStoreTest, AStoreWrittenByThisVersionReadsBackExactly) {
    testing::bindDefaultCycleHotkey(*store);
    // Adds what the cycle binding lacks: a nested dictionary holding both an integer and a
    // fraction, a disabled hotkey and an empty list of children. The flags 0x140000 are Command,
    // 0x100000, with Control, 0x40000.
    store->bindDefault("recorder", 0x140000, 31, "oneShortcutRecorder",
                       {{"nested", Value::Dictionary{{"n", std::int64_t{7}}, {"x", 0.5}}}}, false, {});
    // Taken from memory before the relaunch, so the later comparison sets the decoded list against
    // the one that was encoded, order included.
    const auto written = store->storedHotkeys();

    relaunch();

    EXPECT_FALSE(store->isDamaged());
    EXPECT_EQ(store->storedHotkeys(), written);
    EXPECT_EQ(log->count(logging::Level::error), 0u);
}

}  // namespace
}  // namespace hotkey
