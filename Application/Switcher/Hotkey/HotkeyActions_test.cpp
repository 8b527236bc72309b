/*
 * Follows a hotkey press from its stored model to the call that opens a switcher. The factories
 * read item types, filters and preview settings per view type through the shared mappers, and the
 * actions they make end in a recording opener whose calls the tests inspect. The cycle actions
 * also share an active flag and a manager wrapper, which decide whether a press opens a switcher
 * or moves the highlight in the open one. Presses are sent both from the test's own thread and
 * from a separate queue, to show that openings end up on the main thread either way.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Switcher/Hotkey/Cycle/CycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/Cycle/SwitcherCycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/Testing/RecordingShowWindowSwitcherAction.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Frameworks/Hotkey/Model/SwitcherActionHotkeyModel.h"
#include "Frameworks/Hotkey/Testing/ModifierFlags.h"
#include "Support/Dispatch/Deterministic.h"
#include "Support/Logging/Testing/RecordingLogger.h"

namespace velmar {
namespace {

using hotkey::SwitcherViewTypeName;
using hotkey::testing::kCommand;

// Keeps the order of the moves and not just their number, so a press sent in the wrong direction
// shows up. Starting and stopping have no effect; the tests raise the active flag themselves.
class CountingCycleLifecycleManager final : public CycleLifecycleManager {
public:
    void startCycle() override {}
    void cyclePrevious() override { moves.push_back("previous"); }
    void cycleNext() override { moves.push_back("next"); }
    void stopCycle() override {}
    std::vector<std::string> moves;
};

// Fixes everything except the three per-view maps. The action name says cycle even for models
// given to the panel factory, which does no harm because the tests call the factories directly and
// never look one up by name.
hotkey::SwitcherActionHotkeyModel switcherModel(hotkey::SwitcherActionHotkeyModel::EnabledItems enabledItems,
                                                hotkey::SwitcherActionHotkeyModel::Filters filters,
                                                hotkey::SwitcherActionHotkeyModel::PreviewViewEnabled preview) {
    return hotkey::SwitcherActionHotkeyModel("hotkey", std::nullopt, hotkey::HotkeyModel(kCommand, 48), "switcherCycle",
                                             {}, std::move(enabledItems), std::move(filters), std::move(preview));
}

class HotkeyActionsTest : public ::testing::Test {
protected:
    // Declared first, so it is in place before the other members are built and goes away after
    // them.
    dispatch::DeterministicScope deterministic;
    std::shared_ptr<testing::RecordingShowWindowSwitcherAction> opener =
        std::make_shared<testing::RecordingShowWindowSwitcherAction>();
    std::shared_ptr<CycleActiveTracker> cycleActiveTracker = std::make_shared<CycleActiveTracker>();
    std::shared_ptr<CycleLifecycleManagerOptionalWrapper> wrapper =
        std::make_shared<CycleLifecycleManagerOptionalWrapper>();
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> analytics =
        std::make_shared<analytics::RecordingAnalyticsEventTracker>();
    std::shared_ptr<EnabledItemsToItemTypesMapper> itemsMapper = std::make_shared<EnabledItemsToItemTypesMapper>();
    std::shared_ptr<HotkeyFiltersToItemFiltersMapper> filtersMapper = std::make_shared<HotkeyFiltersToItemFiltersMapper>();
    std::shared_ptr<CycleHotkeyActionFactory> cycleActions =
        std::make_shared<CycleHotkeyActionFactory>(opener, cycleActiveTracker, analytics, wrapper, log);
    // The two factories differ only in direction. They share one CycleHotkeyActionFactory, and
    // with it the active flag and the wrapper, so a press of either hotkey sees a cycle opened by
    // the other.
    SwitcherCycleHotkeyActionFactory forward{cycleActions, CycleDirection::next, itemsMapper, filtersMapper};
    SwitcherCycleHotkeyActionFactory reverse{cycleActions, CycleDirection::previous, itemsMapper, filtersMapper};
    SwitcherPanelHotkeyActionFactory panel{
        std::make_shared<ShowSwitcherHotkeyActionFactory>(opener, analytics, log), itemsMapper, filtersMapper};
};

TEST_F(HotkeyActionsTest, TheMappersTurnFlagsIntoKindsAndFilters) {
    // The flags stand for window, tab and application in that order, so {false, true, false} gives
    // tabs alone. The filter flags are active application, then active workspaces.
    EXPECT_EQ(itemsMapper->map({true, true, true}), (ItemTypes{ItemType::window, ItemType::tab, ItemType::application}));
    EXPECT_EQ(itemsMapper->map({false, false, false}), ItemTypes{});
    EXPECT_EQ(itemsMapper->map({false, true, false}), ItemTypes{ItemType::tab});
    EXPECT_EQ(filtersMapper->map({true, true}), (ItemFilters{ItemFilter::activeApplication(), ItemFilter::activeWorkspaces()}));
    EXPECT_EQ(filtersMapper->map({false, true}), ItemFilters{ItemFilter::activeWorkspaces()});
}

TEST_F(HotkeyActionsTest, EachFactoryReadsItsOwnViewTypesAndRefusesAModelThatIsNoSwitchersHotkey) {
    // The views get different sets so that a mix-up shows: windows for panel and cycle, tabs for
    // drill-down, all three kinds for search. Panel and cycle share their item types but differ in
    // their filter.
    const auto everything = switcherModel(
        {{SwitcherViewTypeName::panel, {true, false, false}},
         {SwitcherViewTypeName::search, {true, true, true}},
         {SwitcherViewTypeName::cycle, {true, false, false}},
         {SwitcherViewTypeName::drillDown, {false, true, false}}},
        {{SwitcherViewTypeName::panel, {true, false}}, {SwitcherViewTypeName::cycle, {false, true}}},
        {{SwitcherViewTypeName::panel, true},
         {SwitcherViewTypeName::search, true},
         {SwitcherViewTypeName::cycle, true},
         {SwitcherViewTypeName::drillDown, true}});

    // The test runs on the main thread, so both actions open inline and the calls are there
    // without running any queue.
    ASSERT_TRUE(panel.createAction(everything)->performAction(kCommand, 49));
    ASSERT_TRUE(forward.createAction(everything)->performAction(kCommand, 48));
    // An assertion that ends the test, because the code below indexes both calls.
    ASSERT_EQ(opener->calls.size(), 2u);

    const auto& panelCall = opener->calls[0];
    EXPECT_EQ(panelCall.initialAction, InitialAction::none);
    EXPECT_EQ(panelCall.switcherType, SwitcherType::panel());
    EXPECT_EQ(panelCall.searchTypes, (ItemTypes{ItemType::window, ItemType::tab, ItemType::application}));
    EXPECT_EQ(panelCall.rootTypes, ItemTypes{ItemType::window});
    EXPECT_EQ(panelCall.rootFilters, ItemFilters{ItemFilter::activeApplication()});
    EXPECT_EQ(panelCall.drillDownTypes, ItemTypes{ItemType::tab});
    EXPECT_EQ(panelCall.initialViewType, SwitcherViewTypeName::panel);
    // The model enables four previews but three entries arrive, and the cycle view reads as
    // disabled: a factory passes on only the settings of the views it asks for.
    EXPECT_EQ(panelCall.previewViewEnabledConfiguration.previewViewEnabledMap.size(), 3u);
    EXPECT_FALSE(panelCall.previewViewEnabledConfiguration.isPreviewViewEnabled(SwitcherViewTypeName::cycle));

    const auto& cycleCall = opener->calls[1];
    EXPECT_EQ(cycleCall.initialAction, InitialAction::nextWindow);
    EXPECT_EQ(cycleCall.switcherType, SwitcherType::cycle(CycleDirection::next));
    EXPECT_EQ(cycleCall.rootTypes, ItemTypes{ItemType::window});
    EXPECT_EQ(cycleCall.rootFilters, ItemFilters{ItemFilter::activeWorkspaces()});
    EXPECT_EQ(cycleCall.searchTypes, ItemTypes{ItemType::tab}) << "a cycle searches with its drill-down sets";
    EXPECT_EQ(cycleCall.drillDownTypes, ItemTypes{ItemType::tab});
    EXPECT_EQ(cycleCall.initialViewType, SwitcherViewTypeName::cycle);
    // Enabled in the model, yet off here, because the cycle factory asks for drill-down and cycle
    // alone.
    EXPECT_FALSE(cycleCall.previewViewEnabledConfiguration.isPreviewViewEnabled(SwitcherViewTypeName::panel));
    EXPECT_FALSE(cycleCall.previewViewEnabledConfiguration.isPreviewViewEnabled(SwitcherViewTypeName::search));
    EXPECT_TRUE(cycleCall.previewViewEnabledConfiguration.isPreviewViewEnabled(SwitcherViewTypeName::cycle));

    // Only the cycle view has a preview: the panel factory gives no preview anywhere.
    panel.createAction(switcherModel({}, {}, {{SwitcherViewTypeName::cycle, true}}))->performAction(kCommand, 49);
    // The model enables just the cycle preview, which the panel factory does not read, so nothing
    // may be left enabled for any view type.
    for (auto viewType : hotkey::allSwitcherViewTypeNames) {
        EXPECT_FALSE(opener->calls.back().previewViewEnabledConfiguration.isPreviewViewEnabled(viewType));
    }

    // The base model has no per-view maps, so neither factory can read its parameters from it.
    const hotkey::ActionHotkeyModel plain("hotkey", std::nullopt, hotkey::HotkeyModel(kCommand, 48), "switcherCycle", {});
    // The enumerator itself is thrown, so the enum type is what the expectation catches.
    EXPECT_THROW(panel.createAction(plain), SwitcherPanelHotkeyActionFactory::Error);
    EXPECT_THROW(forward.createAction(plain), SwitcherCycleHotkeyActionFactory::Error);
}

TEST_F(HotkeyActionsTest, AFirstCyclePressOpensOnTheMainThreadAndFurtherPressesOnlyMove) {
    const auto model = switcherModel({{SwitcherViewTypeName::cycle, {true, false, false}}}, {}, {});
    auto next = forward.createAction(model);
    auto previous = reverse.createAction(model);
    auto manager = std::make_shared<CountingCycleLifecycleManager>();
    // Does what a real opening does to the shared state: raises the flag and publishes the
    // manager. Without both, the second press would open another switcher or have nothing to move.
    opener->onOpen = [&] {
        cycleActiveTracker->cycleActive = true;
        wrapper->cycleLifecycleManager = manager;
    };

    // The framework's own thread.
    auto hotkeyQueue = dispatch::Queue::serial("com.hestovar.velmar.hotkey.events");
    // The reverse press finds the flag down and opens with previousWindow. The next two find it up
    // and move instead, so the manager records "next" and "previous" and nothing for the opening
    // press.
    hotkeyQueue->async([&] {
        EXPECT_TRUE(previous->performAction(kCommand | 0x20000, 48));
        EXPECT_TRUE(next->performAction(kCommand, 48));
        EXPECT_TRUE(previous->performAction(kCommand | 0x20000, 48));
    });
    // Runs the presses and whatever they hand to the main queue; until then nothing has been
    // recorded.
    dispatch::runUntilIdle();

    // The reverse factory's direction reaches the opener in two forms, the initial action and the
    // switcher type, and both must agree.
    ASSERT_EQ(opener->calls.size(), 1u);
    EXPECT_EQ(opener->calls[0].initialAction, InitialAction::previousWindow);
    EXPECT_EQ(opener->calls[0].switcherType, SwitcherType::cycle(CycleDirection::previous));
    EXPECT_TRUE(opener->calls[0].onMainThread);
    EXPECT_EQ(manager->moves, (std::vector<std::string>{"next", "previous"}));

    // The switcher is gone but the flag is still up: the press does nothing and is still handled.
    manager.reset();
    EXPECT_TRUE(next->performAction(kCommand, 48));
    EXPECT_EQ(opener->calls.size(), 1u);
}

TEST_F(HotkeyActionsTest, APanelPressOpensOnTheMainThreadFromAnyThreadIncludingTheMainOne) {
    auto action = panel.createAction(switcherModel({}, {}, {}));
    cycleActiveTracker->cycleActive = true;  // a panel does not look at the cycle flag

    // The block refers to the local action, so the queue is drained before the test goes on.
    dispatch::Queue::serial("com.hestovar.velmar.hotkey.events")->async([&] { action->performAction(kCommand, 49); });
    dispatch::runUntilIdle();
    // Already on the main thread: inline, without waiting for the main queue.
    EXPECT_TRUE(action->performAction(kCommand, 49));

    // No queue is run after the second press, so a count of 2 proves that it opened inline.
    ASSERT_EQ(opener->calls.size(), 2u);
    EXPECT_TRUE(opener->calls[0].onMainThread);
    EXPECT_TRUE(opener->calls[1].onMainThread);
    // One message comes from the press itself and the other from the block that opens the
    // switcher.
    EXPECT_TRUE(log->contains(logging::Level::info, "showSwitcherTimer performAction: "));
    EXPECT_TRUE(log->contains(logging::Level::info, "showSwitcherTimer performActionAsyncBlock: "));
}

}  // namespace
}  // namespace velmar
