/*
 * Assembles a view model from real switcher parts joined to recording fakes, so that a test can
 * drive it from both ends. Windows put into `store` come in through the retriever, results sent
 * through `searcher` come in through the searchable wrapper, and choices leave through the shower
 * to the listener, tracker and focus recorder. The parts belong to the harness, so view models
 * made by one harness share them.
 */
#pragma once

#include <memory>

#include "Application/Switcher/MixedList/Testing/MixedListFakes.h"
#include "Application/Switcher/MixedList/Testing/SwitcherModelFakes.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"
#include "Application/Testing/CountingAPIDisabledListener.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Support/Logging/RecordingLogger.h"

namespace velmar::testing {

// The parts a switcher's view model is made of, with fakes where the test looks: a most-recently-
// used store the test fills, a searcher the test answers, a close listener, a focus recorder and an
// analytics tracker that keep what they are given. The raiser is real (run it on a headless
// desktop). Every view model it makes lists windows only.
struct ViewModelHarness {
    // Copies the shared pointers as they are at the call. A test that replaces a member has to do
    // so before `make`, while filling a fake works before or after. The panel flag and the initial
    // view type both follow from `type`, so they cannot disagree with it.
    std::shared_ptr<MixedListViewModel> make(SwitcherType type, InitialAction action) const {
        auto shower = std::make_shared<MixedListDataItemShower>(MixedListDataItemShower{
            raiser, std::make_shared<ShowTabAction>(ShowTabAction{dispatch::Queue::concurrent("tabs"), api, raiser}),
            closeListener, tracker, focus, log});
        // One wrapper serves both searcher parameters below, so whatever is asked through either
        // ends up in the same fake's counters.
        auto searchable = std::make_shared<SwitchableEntitySearcher>(searcher);
        return std::make_shared<MixedListViewModel>(
            type.isPanel(), ItemTypes{ItemType::window}, ItemFilters{}, ItemTypes{ItemType::window}, ItemFilters{},
            ItemTypes{ItemType::window}, ItemFilters{}, retriever, searchable, searchable, shower, type, action,
            discoverable, actionPerformed, log, std::make_shared<LoggingBenchmarker>(LoggingBenchmarker{log}),
            PreviewViewEnabledConfiguration({{hotkey::SwitcherViewTypeName::cycle, true}}),
            std::make_shared<StaticGetsInitialViewType>(type.isPanel() ? hotkey::SwitcherViewTypeName::panel
                                                                       : hotkey::SwitcherViewTypeName::cycle));
    }

    // Members are initialised from top to bottom, and later ones take earlier ones: the retriever
    // needs `store`, `api` needs `log`, and `raiser` needs `api`. Moving a member above one it
    // uses would hand over a pointer not yet built.
    std::shared_ptr<FakeSortedWindowDataStore> store = std::make_shared<FakeSortedWindowDataStore>();
    // Windows and tabs come from the same store, so filling it once feeds both. The Space fakes
    // stay empty and out of the test's reach: no window lies on a Space, and a restriction by
    // Space would leave no windows or tabs.
    std::shared_ptr<FilteredMixedListDataItemsRetriever> retriever = std::make_shared<FilteredMixedListDataItemsRetriever>(
        std::make_shared<WindowMixedListDataItemRetriever>(
            WindowMixedListDataItemRetriever{store, std::make_shared<FakeWindowWorkspacesRetriever>()}),
        std::make_shared<InstalledApplicationMixedListDataItemRetriever>(std::make_shared<InstalledApplicationStore>(nullptr)),
        std::make_shared<TabMixedListDataItemRetriever>(
            TabMixedListDataItemRetriever{store, std::make_shared<FakeWindowWorkspacesRetriever>()}),
        std::make_shared<ActiveApplicationRetriever>(), std::make_shared<FakeActiveWorkspacesRetriever>());
    std::shared_ptr<FakeReactiveSearcher> searcher = std::make_shared<FakeReactiveSearcher>();
    std::shared_ptr<logging::RecordingLogger> log = std::make_shared<logging::RecordingLogger>();
    std::shared_ptr<AccessibilityAPI> api =
        std::make_shared<AccessibilityAPI>(std::make_shared<CountingAPIDisabledListener>(), log);
    // Raises run on a concurrent queue, so a test has to let that queue finish before it looks at
    // the desktop.
    std::shared_ptr<WindowRaiser> raiser =
        std::make_shared<WindowRaiser>(dispatch::Queue::concurrent("MixedListSwitcher.raiserQueue"), api);
    std::shared_ptr<RecordingCloseListener> closeListener = std::make_shared<RecordingCloseListener>();
    std::shared_ptr<analytics::RecordingAnalyticsEventTracker> tracker =
        std::make_shared<analytics::RecordingAnalyticsEventTracker>();
    std::shared_ptr<RecordingWindowFocus> focus = std::make_shared<RecordingWindowFocus>();
    std::shared_ptr<DiscoverableDataSubject> discoverable = std::make_shared<DiscoverableDataSubject>();
    std::shared_ptr<ActionPerformedSubject> actionPerformed = std::make_shared<ActionPerformedSubject>();
};

}  // namespace velmar::testing
