/*
 * Exercises the configurator with the store, binder, registries and factories wired together,
 * while recording types take the place of the window opener, the analytics tracker and the logger.
 * Each test configures once or more, may change the store in between, then presses key
 * combinations and looks at what reached the opener. The tests cover a first start that writes the
 * defaults, later starts that keep a changed combination, and a stored hotkey whose action name
 * has no factory.
 */
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/Hotkey/Cycle/SwitcherCycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/Testing/RecordingShowWindowSwitcherAction.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Frameworks/Hotkey/Registry/HotkeyActionRegistry.h"
#include "Frameworks/Hotkey/Store/HotkeyEnabledSnapshotDispatcher.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreCreationChecker.h"
#include "Frameworks/Hotkey/Store/StoredHotkeyBinder.h"
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyDefaultsRegistration.h"
#include "Frameworks/Hotkey/Store/UserDefaultsHotkeyStore.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Logging/Testing/RecordingLogger.h"
#include "Support/Rx/Error.h"

namespace velmar {
namespace {

using hotkey::SwitcherViewTypeName;
using hotkey::testing::kCommand;
using hotkey::testing::kCommandOption;
using hotkey::testing::kCommandShift;

// GoogleTest builds a new fixture for each test, so recorded calls and the snapshot count start
// afresh. The configurator's one-shortcut recorder factory stays null here, which takes the path
// that skips its registration.
class HotkeyConfiguratorTest : public ::testing::Test {
protected:
    // Runs after the member initializers below, so all the shared objects exist when they are
    // wired into the configurator.
    HotkeyConfiguratorTest() {
        // Counts snapshots from the moment of construction, so those sent within the default
        // registration are included.
        snapshots->snapshots().subscribe([this](const hotkey::HotkeyEnabledSnapshot&) { ++snapshotCount; });
        // Shared by the forward and reverse factories below, which differ only in the direction
        // they pass on.
        auto cycleActions = std::make_shared<CycleHotkeyActionFactory>(
            opener, std::make_shared<CycleActiveTracker>(), analytics,
            std::make_shared<CycleLifecycleManagerOptionalWrapper>(), log);
        configurator.hotkeyStore = store;
        configurator.storedHotkeyRegistry = factories;
        configurator.switcherPanelHotkeyActionFactory = std::make_shared<SwitcherPanelHotkeyActionFactory>(
            std::make_shared<ShowSwitcherHotkeyActionFactory>(opener, analytics, log), itemsMapper, filtersMapper);
        configurator.switcherCycleHotkeyActionFactory = std::make_shared<SwitcherCycleHotkeyActionFactory>(
            cycleActions, CycleDirection::next, itemsMapper, filtersMapper);
        configurator.reverseSwitcherCycleHotkeyActionFactory = std::make_shared<SwitcherCycleHotkeyActionFactory>(
            cycleActions, CycleDirection::previous, itemsMapper, filtersMapper);
        // The same binder also goes to the default registration below, so both bind from one store
        // into one set of actions.
        configurator.registerHotkeysFromStore = binder;
        configurator.dispatchesHotkeyEnabledSnapshotEvents = snapshots;
        configurator.shouldRegisterHotkeyDefaultsPredicate = defaultsRegistration;
        configurator.setsHotkeyDefaultsRegistered = defaultsRegistration;
        configurator.registersHotkeysForOnboardingPreferencesModel =
            std::make_shared<RegistersHotkeysForOnboardingPreferencesModel>(store, defaultsRegistration, binder,
                                                                            snapshots);
        // Asks the same store that the defaults are written to, which is why a second
        // configuration finds it created and skips them.
        configurator.hotkeyStoreV2NeedsCreating = std::make_shared<hotkey::HotkeyStoreCreationChecker>(store);
        configurator.log = log;
    }

    // Configures; the error case when it failed.
    std::optional<HotkeyConfigurator::Error> configure() {
        // Holds the typed case taken from the generic rx error; it stays empty on completion.
        std::optional<HotkeyConfigurator::Error> failure;
        bool completed = false;
        configurator.configure().subscribe([&] { completed = true; },
                                           [&](const rx::Error& error) {
                                               failure = rx::errorCase<HotkeyConfigurator::Error>(error);
                                           });
        // Can be checked right after subscribing because the configuration runs on the subscribing
        // thread. It catches a subscription that ends in neither outcome, which would otherwise
        // look like success.
        EXPECT_TRUE(completed || failure);
        return failure;
    }
    // Presses a combination as the event tap would: runs its bound action, if any.
    bool press(hotkey::EventFlags flags, std::int64_t keycode) {
        // The lookup takes flags and keycode together, so Command with 48 and Command-Shift with
        // 48 are different bindings. With nothing bound the result is false and no action runs.
        auto binding = actions->binding(hotkey::HotkeyModel(flags, keycode));
        return binding && binding->action->performAction(flags, keycode);
    }

    // Members are built in declaration order and destroyed in reverse, so this scope covers the
    // whole life of everything below it.
    dispatch::DeterministicScope deterministic;
    platform::PreferencesStore preferences{std::nullopt};
    // Order matters from here on: the defaults take the preferences, the store takes the log and
    // the defaults, and the binder takes the store and both registries. Moving one above something
    // its initializer uses would read an object not yet built.
    platform::UserDefaults defaults{"com.hestovar.velmar", preferences};
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<hotkey::UserDefaultsHotkeyStore> store = std::make_shared<hotkey::UserDefaultsHotkeyStore>(log, defaults);
    // Maps stored action names to factories; the registry below holds the resulting bindings that
    // `press` looks up.
    std::shared_ptr<hotkey::StoredHotkeyRegistry> factories = std::make_shared<hotkey::StoredHotkeyRegistry>();
    std::shared_ptr<hotkey::HotkeyActionRegistry> actions = std::make_shared<hotkey::HotkeyActionRegistry>();
    std::shared_ptr<hotkey::StoredHotkeyBinder> binder =
        std::make_shared<hotkey::StoredHotkeyBinder>(store, factories, actions, log);
    std::shared_ptr<hotkey::HotkeyEnabledSnapshotDispatcher> snapshots =
        std::make_shared<hotkey::HotkeyEnabledSnapshotDispatcher>(store, log);
    std::shared_ptr<hotkey::UserDefaultsHotkeyDefaultsRegistration> defaultsRegistration =
        std::make_shared<hotkey::UserDefaultsHotkeyDefaultsRegistration>(defaults);
    std::shared_ptr<testing::RecordingShowWindowSwitcherAction> opener =
        std::make_shared<testing::RecordingShowWindowSwitcherAction>();
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics =
        std::make_shared<analytics::RecordingAnalyticsEventTracker>();
    std::shared_ptr<EnabledItemsToItemTypesMapper> itemsMapper = std::make_shared<EnabledItemsToItemTypesMapper>();
    std::shared_ptr<HotkeyFiltersToItemFiltersMapper> filtersMapper = std::make_shared<HotkeyFiltersToItemFiltersMapper>();
    HotkeyConfigurator configurator;
    int snapshotCount = 0;
};

TEST_F(HotkeyConfiguratorTest, TheFirstStartBindsCommandTabAndItsReverseChildToTheCycleActions) {
    EXPECT_FALSE(configure().has_value());

    // The name under which the default registration stores its one parent hotkey; the reverse
    // combination is stored as its child.
    const auto stored = store->storedHotkey("nextCycle");
    ASSERT_TRUE(stored.has_value());
    // 48 is the Tab keycode, written as a number so the test does not lean on the constant the
    // registration itself uses.
    EXPECT_EQ(stored->hotkeyModel, hotkey::HotkeyModel(kCommand, 48));
    EXPECT_EQ(stored->actionName, "switcherCycle");
    ASSERT_EQ(stored->childHotkeys.size(), 1u);
    EXPECT_EQ(stored->childHotkeys[0].hotkeyModel, hotkey::HotkeyModel(kCommandShift, 48));
    EXPECT_TRUE(defaults.boolForKey(hotkey::UserDefaultsHotkeyDefaultsRegistration::registeredKey));
    EXPECT_EQ(snapshotCount, 2) << "once inside the default registration, once after binding";

    // Checks the route from binding to opener: the parent press must arrive as `next`, the child
    // press as `previous`, in that order.
    EXPECT_TRUE(press(kCommand, 48));
    EXPECT_TRUE(press(kCommandShift, 48));
    ASSERT_EQ(opener->calls.size(), 2u);
    EXPECT_EQ(opener->calls[0].switcherType, SwitcherType::cycle(CycleDirection::next));
    EXPECT_EQ(opener->calls[1].switcherType, SwitcherType::cycle(CycleDirection::previous));
    // The default parameters: windows at the root and in drill-down, no filters, previews on.
    EXPECT_EQ(opener->calls[0].rootTypes, ItemTypes{ItemType::window});
    EXPECT_EQ(opener->calls[0].drillDownTypes, ItemTypes{ItemType::window});
    EXPECT_TRUE(opener->calls[0].rootFilters.empty());
    EXPECT_TRUE(opener->calls[0].previewViewEnabledConfiguration.isPreviewViewEnabled(SwitcherViewTypeName::cycle));
    EXPECT_TRUE(opener->calls[0].previewViewEnabledConfiguration.isPreviewViewEnabled(SwitcherViewTypeName::drillDown));
}

TEST_F(HotkeyConfiguratorTest, ALaterStartKeepsTheUsersCombinationAndConfiguringAgainBindsOnce) {
    ASSERT_FALSE(configure().has_value());
    // Moves the hotkey from Command-Tab to Command-Option-Tab, so a default registration that ran
    // again would show by bringing the old combination back.
    store->setHotkey("nextCycle", std::nullopt, hotkey::HotkeyModel(kCommandOption, 48));
    // Taken after the change, so only snapshots sent by the two configurations below are counted.
    const int snapshotsBefore = snapshotCount;

    EXPECT_FALSE(configure().has_value());
    EXPECT_FALSE(configure().has_value());

    // One snapshot per configuration gives 2. A run that also registered defaults would send two
    // by itself, as on the first start, and the sum would be higher.
    EXPECT_EQ(snapshotCount, snapshotsBefore + 2) << "no default registration once the store exists";
    // The parent and its reverse child make 2. Three configurations have run by now, so bindings
    // piling up would give 6.
    EXPECT_EQ(actions->storedBindingCount(), 2u);
    // Binding again must also drop the combination the user moved away from, not just add the new
    // one.
    EXPECT_FALSE(press(kCommand, 48));
    EXPECT_TRUE(press(kCommandOption, 48));
}

// Registering the stored hotkeys must not report success when a hotkey was left unbound: the
// failure names the hotkey, and the others still work.
TEST_F(HotkeyConfiguratorTest, AStoredHotkeyLeftUnboundFailsTheConfigurationAndTheOthersStillWork) {
    // Creates the store with its defaults first, so the failing run below has working hotkeys
    // beside the broken one.
    ASSERT_FALSE(configure().has_value());
    hotkey::SwitcherActionHotkeyModel::Parameters panelParameters;
    panelParameters.enabledItems[SwitcherViewTypeName::panel] = {true, false, false};
    // A second hotkey with a registered action name, on another key than Tab, which should bind
    // although its neighbour fails.
    store->bindDefault("panel", kCommandOption, 49, "switcherPanel",
                       hotkey::SwitcherActionHotkeyModel::makeActionParams(panelParameters), true, {});
    // No factory is registered under this action name, so the binder cannot make an action for it
    // and reports it as a failure.
    store->bindDefault("stale", kCommandOption, 50, "noLongerAnAction", {}, true, {});

    const auto failure = configure();

    EXPECT_EQ(failure, HotkeyConfigurator::Error::registeringStoredHotkeysFailed);
    // The message must carry the stored name, as the error case alone does not tell which hotkey
    // failed.
    EXPECT_TRUE(log->contains(logging::Level::error, "Registering a stored hotkey failed. hotkeyName=stale"));
    EXPECT_TRUE(press(kCommandOption, 49));
    EXPECT_TRUE(press(kCommand, 48));
    EXPECT_GE(snapshotCount, 1) << "the hotkeys that work are still reported";
    // Two presses, two openings, in the order pressed: the panel first, then the cycle.
    ASSERT_EQ(opener->calls.size(), 2u);
    EXPECT_EQ(opener->calls[0].switcherType, SwitcherType::panel());
}

}  // namespace
}  // namespace velmar
