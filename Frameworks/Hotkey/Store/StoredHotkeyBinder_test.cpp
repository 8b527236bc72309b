/*
 * Runs the binder against a store, factory registry and action registry supplied by the fixture's
 * base, with factories that record what they were asked to make. A test usually registers
 * factories, puts hotkeys in the store, calls registerStoredHotkeys, and then looks up which
 * action sits on a combination. Failures are checked in two places, the log and bindingFailures,
 * since the two follow different rules: an out-of-range value is logged once but reported by every
 * run. Several tests change the store after the first run and rely on the binder running again
 * before the store call returns.
 */
#include "Frameworks/Hotkey/Store/StoredHotkeyBinder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Frameworks/Hotkey/Testing/DefaultCycleBinding.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Frameworks/Hotkey/Testing/RecordingHotkeyActionFactory.h"
#include "Frameworks/Hotkey/Testing/StoredHotkeys.h"

namespace hotkey {
namespace {

using Behaviour = RecordingHotkeyActionFactory::Behaviour;

using testing::kCommand;
using testing::kCommandOption;
using testing::kCommandShift;

// The store, factories, registry, binder and log used throughout come from the protected base;
// this class adds only two shortcuts.
class StoredHotkeyBinderTest : public ::testing::Test, protected testing::StoredHotkeys {
protected:
    // Registers a factory under an action name, or under an action name and child name together.
    // The test keeps the returned pointer to inspect the models and actions that the binder
    // caused.
    std::shared_ptr<RecordingHotkeyActionFactory> registerFactory(
        const std::string& actionName,
        std::optional<std::string> child = std::nullopt,
        Behaviour behaviour = Behaviour::makeAction) {
        auto factory = std::make_shared<RecordingHotkeyActionFactory>(behaviour);
        if (child) {
            factories->registerActionFactory(factory, actionName, *child);
        } else {
            factories->registerActionFactory(factory, actionName);
        }
        return factory;
    }

    // The action bound to a combination, as the event tap would find it.
    std::shared_ptr<HotkeyAction> boundAction(EventFlags flags, std::int64_t keycode) const {
        // A combination without a binding gives null, so a comparison with nullptr means that
        // nothing is bound there.
        auto binding = registry->binding(HotkeyModel(flags, keycode));
        return binding ? binding->action : nullptr;
    }
};

TEST_F(StoredHotkeyBinderTest, BindsTheCycleHotkeyToItsFactoryAndTheReverseChildToTheChildFactory) {
    auto cycle = registerFactory("switcherCycle");
    auto reverse = registerFactory("switcherCycle", "previousCycle");
    testing::bindDefaultCycleHotkey(*store);

    binder->registerStoredHotkeys();

    ASSERT_EQ(cycle->models().size(), 1u);
    ASSERT_EQ(reverse->models().size(), 1u);
    const auto& forward = *cycle->models()[0];
    EXPECT_EQ(forward.hotkeyName(), "nextCycle");
    EXPECT_EQ(forward.childHotkeyName(), std::nullopt);
    EXPECT_EQ(forward.hotkeyModel(), HotkeyModel(kCommand, 48));
    const auto& backward = *reverse->models()[0];
    EXPECT_EQ(backward.childHotkeyName(), "previousCycle");
    EXPECT_EQ(backward.hotkeyModel(), HotkeyModel(kCommandShift, 48));
    // The child has no action name of its own; the binder hands it the parent's.
    EXPECT_EQ(backward.actionName(), "switcherCycle");

    // Both reach the factory as switcher models with the parent's parameters.
    for (const auto* model : {&forward, &backward}) {
        const auto* switcher = model->asSwitcherActionHotkeyModel();
        // Has to stop the test here, since the pointer is dereferenced on the following lines.
        ASSERT_NE(switcher, nullptr);
        EXPECT_EQ(switcher->enabledItems().at(SwitcherViewTypeName::cycle),
                  (HotkeyEnabledItemsModel{true, false, false}));
        EXPECT_EQ(switcher->previewViewEnabled().at(SwitcherViewTypeName::drillDown), true);
        EXPECT_FALSE(switcher->previewViewEnabled().contains(SwitcherViewTypeName::panel));
    }

    EXPECT_EQ(boundAction(kCommand, 48), cycle->lastAction());
    EXPECT_EQ(boundAction(kCommandShift, 48), reverse->lastAction());
    EXPECT_EQ(registry->storedBindingCount(), 2u);
}

TEST_F(StoredHotkeyBinderTest, RegisteringTwiceLeavesOneBindingPerHotkey) {
    auto cycle = registerFactory("switcherCycle");
    auto reverse = registerFactory("switcherCycle", "previousCycle");
    testing::bindDefaultCycleHotkey(*store);

    binder->registerStoredHotkeys();
    binder->registerStoredHotkeys();

    // Two runs over two hotkeys made four actions, yet two bindings remain. Each run starts with
    // no combinations taken, so the second does not collide with the first.
    EXPECT_EQ(registry->storedBindingCount(), 2u);
    // The second run's actions replaced the first run's.
    ASSERT_EQ(cycle->actions().size(), 2u);
    EXPECT_EQ(boundAction(kCommand, 48), cycle->actions()[1]);
    EXPECT_EQ(boundAction(kCommandShift, 48), reverse->actions()[1]);
}

TEST_F(StoredHotkeyBinderTest, AHotkeyThatCannotBeBoundIsLoggedAndTheOthersAreBound) {
    // Each hotkey here fails for its own reason: one factory throws, one returns null, and two
    // hotkeys have no factory. All five combinations differ, so none is refused as already taken.
    registerFactory("switcherPanel", std::nullopt, Behaviour::throwError);
    registerFactory("oneShortcutRecorder", std::nullopt, Behaviour::makeNothing);
    auto cycle = registerFactory("switcherCycle");
    // No factory for the reverse child.
    store->bindDefault("panel", kCommandOption, 49, "switcherPanel", {}, true, {});
    store->bindDefault("recorder", kCommandOption, 31, "oneShortcutRecorder", {}, true, {});
    store->bindDefault("unknown", kCommandOption, 32, "noSuchAction", {}, true, {});
    testing::bindDefaultCycleHotkey(*store);

    EXPECT_NO_THROW(binder->registerStoredHotkeys());

    // Only nextCycle is bound. Its child fails separately, without undoing the parent.
    EXPECT_EQ(registry->storedBindingCount(), 1u);
    EXPECT_EQ(boundAction(kCommand, 48), cycle->lastAction());
    EXPECT_EQ(boundAction(kCommandOption, 49), nullptr);
    EXPECT_TRUE(log->contains(logging::Level::error,
                              "Could not make the action of hotkey; left unbound. hotkeyName=panel"));
    EXPECT_TRUE(log->contains(logging::Level::error, "hotkeyName=recorder"));
    EXPECT_TRUE(log->contains(logging::Level::warning,
                              "No action factory for hotkey; left unbound. hotkeyName=unknown"));
    EXPECT_TRUE(log->contains(logging::Level::warning, "hotkeyName=nextCycle.previousCycle"));

    // The same failures are reported to the caller, in store order; the bound one is not among them.
    std::vector<std::string> failed;
    for (const auto& failure : binder->bindingFailures()) {
        failed.push_back(failure.hotkeyName);
    }
    EXPECT_EQ(failed, (std::vector<std::string>{"panel", "recorder", "unknown", "nextCycle.previousCycle"}));
}

// A key code no keyboard has can never fire: the hotkey is left unbound and said once by name,
// however often the store changes.
TEST_F(StoredHotkeyBinderTest, AKeyCodeOutOfRangeIsLoggedOnceByName) {
    registerFactory("switcherPanel");
    // Besides a value slightly too large, these include ones that narrowing would disguise: 65536
    // cut to 16 bits becomes 0, a plausible key code. The last one covers negative values.
    const std::int64_t outOfRange[] = {300, 65536, 9223372036854775807, -1};
    for (std::size_t i = 0; i < std::size(outOfRange); ++i) {
        store->bindDefault("panel" + std::to_string(i), kCommandOption, outOfRange[i], "switcherPanel", {}, true,
                           {});
    }
    store->bindDefault("fits", kCommandOption, 127, "switcherPanel", {}, true, {});
    binder->registerStoredHotkeys();
    // This change starts a second run, in which the four bad hotkeys are met again. Without it,
    // the count of one log line each would prove nothing about repeats.
    store->bindDefault("later", kCommandOption, 49, "switcherPanel", {}, true, {});  // the binder binds again

    EXPECT_EQ(boundAction(kCommandOption, 127) != nullptr, true);
    EXPECT_EQ(boundAction(kCommandOption, 49) != nullptr, true);
    std::vector<std::string> failed;
    for (const auto& failure : binder->bindingFailures()) {
        failed.push_back(failure.hotkeyName);
    }
    // Four names and not eight, because each run builds its failure list afresh. They are still
    // present after the second run, although nothing more was logged for them.
    EXPECT_EQ(failed, (std::vector<std::string>{"panel0", "panel1", "panel2", "panel3"}));
    for (std::size_t i = 0; i < std::size(outOfRange); ++i) {
        const std::string line = "Hotkey key code is out of range; left unbound. hotkeyName=panel" +
                                 std::to_string(i) + " " + HotkeyModel(kCommandOption, outOfRange[i]).description();
        const auto messages = log->messages(logging::Level::warning);
        // Compares whole messages, so the description must show the key code as stored, not a
        // shortened one.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1) << line;
    }
}

// Flags with a bit no key press sets stand for no combination a person meant: the hotkey is left
// unbound and said once by name, as a key code out of range is; device bits within the event's
// flags are no reason.
TEST_F(StoredHotkeyBinderTest, FlagsOutOfRangeAreLoggedOnceByName) {
    registerFactory("switcherPanel");
    // Every bit set, a lone bit just above the low 32, and a valid Command flag spoiled by one
    // high bit.
    const EventFlags outOfRange[] = {~EventFlags{0}, EventFlags{1} << 32, kCommand | (EventFlags{1} << 40)};
    for (std::size_t i = 0; i < std::size(outOfRange); ++i) {
        store->bindDefault("panel" + std::to_string(i), outOfRange[i], 48, "switcherPanel", {}, true, {});
    }
    // The extra 0x100 bit is accepted but is not part of the combination: the lookup below finds
    // this hotkey under Command and Option alone.
    store->bindDefault("fits", kCommandOption | 0x100, 50, "switcherPanel", {}, true, {});
    binder->registerStoredHotkeys();
    store->bindDefault("later", kCommandOption, 49, "switcherPanel", {}, true, {});  // the binder binds again

    EXPECT_NE(boundAction(kCommandOption, 50), nullptr);
    EXPECT_NE(boundAction(kCommandOption, 49), nullptr);
    // These two lookups would find something if stray bits were merely masked off: all bits set
    // would shrink to the full modifier mask, and the third value to plain Command.
    EXPECT_EQ(boundAction(hotkeyModifierMask, 48), nullptr);
    EXPECT_EQ(boundAction(kCommand, 48), nullptr);
    std::vector<std::string> failed;
    for (const auto& failure : binder->bindingFailures()) {
        failed.push_back(failure.hotkeyName);
    }
    EXPECT_EQ(failed, (std::vector<std::string>{"panel0", "panel1", "panel2"}));
    const auto messages = log->messages(logging::Level::warning);
    for (std::size_t i = 0; i < std::size(outOfRange); ++i) {
        const std::string line = "Hotkey flags are out of range; left unbound. hotkeyName=panel" +
                                 std::to_string(i) + " " + HotkeyModel(outOfRange[i], 48).description();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), line), 1) << line;
    }
}

TEST_F(StoredHotkeyBinderTest, LeavesHotkeysThatAreOffAndCombinationsAlreadyTakenUnbound) {
    auto cycle = registerFactory("switcherCycle");
    auto reverse = registerFactory("switcherCycle", "previousCycle");
    auto panel = registerFactory("switcherPanel");
    testing::bindDefaultCycleHotkey(*store);
    // Turns off the parent only. Its child stays on and is still bound, which is what keeps
    // Command-Shift 48 occupied for the panel.
    store->clearHotkey("nextCycle", std::nullopt);
    // The panel takes the reverse child's combination, but comes later in the store.
    store->bindDefault("panel", kCommandShift, 48, "switcherPanel", {}, true, {});

    binder->registerStoredHotkeys();

    EXPECT_EQ(boundAction(kCommand, 48), nullptr);
    EXPECT_EQ(boundAction(kCommandShift, 48), reverse->lastAction());
    // The conflict is found before the factory is asked, so no action is made for the panel at
    // all.
    EXPECT_TRUE(panel->models().empty());
    EXPECT_TRUE(
        log->contains(logging::Level::warning, "taken by an earlier hotkey; left unbound. hotkeyName=panel"));
    // A hotkey that is off is no failure; a taken combination is.
    ASSERT_EQ(binder->bindingFailures().size(), 1u);
    EXPECT_EQ(binder->bindingFailures()[0].hotkeyName, "panel");

    // Once the conflict is gone, the next run reports nothing.
    store->clearHotkey("panel", std::nullopt);
    binder->registerStoredHotkeys();
    EXPECT_TRUE(binder->bindingFailures().empty());
}

TEST_F(StoredHotkeyBinderTest, FollowsTheStoreOnceItHasBound) {
    auto cycle = registerFactory("switcherCycle");
    registerFactory("switcherCycle", "previousCycle");
    testing::bindDefaultCycleHotkey(*store);

    // Before the first run, changes bind nothing: the program has not registered its factories yet.
    store->setHotkey("nextCycle", std::nullopt, HotkeyModel(kCommandOption, 48));
    EXPECT_EQ(registry->storedBindingCount(), 0u);

    // The first run reads the store as it is now, so the combination recorded earlier is bound
    // without having been announced to the binder.
    binder->registerStoredHotkeys();
    EXPECT_NE(boundAction(kCommandOption, 48), nullptr);

    // No explicit run follows. The store's change rebinds on this same thread, so the checks need
    // no waiting, and the old combination goes because the bindings are replaced as a whole.
    store->setHotkey("nextCycle", std::nullopt, HotkeyModel(kCommand, 50));
    EXPECT_EQ(boundAction(kCommandOption, 48), nullptr);
    EXPECT_EQ(boundAction(kCommand, 50), cycle->lastAction());

    store->clearHotkey("nextCycle", "previousCycle");
    EXPECT_EQ(boundAction(kCommandShift, 48), nullptr);
    // Clearing the child leaves its parent bound, so one stored binding remains.
    EXPECT_EQ(registry->storedBindingCount(), 1u);
}

TEST_F(StoredHotkeyBinderTest, DirectRegistrationsAreLeftAlone) {
    registerFactory("switcherCycle");
    testing::bindDefaultCycleHotkey(*store);
    auto perWindow = std::make_shared<RecordingHotkeyAction>();
    // Registered straight with the registry and absent from the store, so a binding run knows
    // nothing of it and must not remove it.
    registry->registerAction(perWindow, HotkeyModel(kCommandOption, 1));

    // Run twice because the second run has earlier stored bindings to replace, which is when a
    // direct registration could be swept away with them.
    binder->registerStoredHotkeys();
    binder->registerStoredHotkeys();

    EXPECT_EQ(boundAction(kCommandOption, 1), perWindow);
    // Still one with the cycle hotkey bound as well, so this count leaves out stored bindings.
    EXPECT_EQ(registry->registeredActionCount(), 1u);
}

}  // namespace
}  // namespace hotkey
