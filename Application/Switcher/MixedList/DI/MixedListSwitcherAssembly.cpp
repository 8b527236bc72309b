#include "Application/Switcher/MixedList/DI/MixedListSwitcherAssembly.h"

#include "Application/Model/TabsUpdateRequestObserver.h"
#include "Application/Search/MixedListEditDistanceSortedSearcher.h"
#include "Application/Search/MixedListOrlundFuzzySearcher.h"
#include "Application/Switcher/Hotkey/Cycle/MixedListCycleLifecycleManager.h"
#include "Application/Switcher/MixedList/MixedListSwitcherShouldCloseListener.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveOpener.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/Immersive/ScreenRetriever.h"
#include "Application/Switcher/MixedList/View/MixedListOpener.h"
#include "Application/Switcher/MixedList/View/MixedListViewModel.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Support/DI/Container.h"

namespace velmar {

void MixedListSwitcherAssembly::assemble(di::Container& container) {
    container
        .registerService<MixedListViewModel>([this](di::Resolver& resolver) {
            auto searcher = resolver.resolve<SwitchableEntitySearcher>();
            auto drilledDownSearcher = resolver.resolve<SwitchableEntitySearcher>();
            return std::make_shared<MixedListViewModel>(
                switcherType.isPanel(), rootTypes, rootFilters, searchTypes, searchFilters, drillDownTypes,
                drillDownFilters, resolver.resolve<FilteredMixedListDataItemsRetriever>(), std::move(searcher),
                std::move(drilledDownSearcher), resolver.resolve<MixedListDataItemShower>(), switcherType,
                initialAction, resolver.resolve<DiscoverableDataSubject>(), resolver.resolve<ActionPerformedSubject>(),
                resolver.resolve<logging::Logger>(), resolver.resolve<LoggingBenchmarker>(),
                previewViewEnabledConfiguration, getsInitialViewType);
        })
        .inObjectScope(di::Scope::container);
    container.forward<ReactiveSearcher, MixedListEditDistanceSortedSearcher>();
    container
        .registerService<MixedListEditDistanceSortedSearcher>([this](di::Resolver& resolver) {
            return std::make_shared<MixedListEditDistanceSortedSearcher>(
                resolver.resolve<MixedListEditDistanceSearcherFactory>(), searchTypes, searchFilters);
        })
        .inObjectScope(di::Scope::container);
    // The fuzzy searcher, over the same kinds and filters, for a composition that chooses it; the
    // switcher's own `ReactiveSearcher` stays the edit-distance one.
    container
        .registerService<MixedListOrlundFuzzySearcher>([this](di::Resolver& resolver) {
            return std::make_shared<MixedListOrlundFuzzySearcher>(resolver.resolve<OrlundFuzzySearcher::Factory>(),
                                                                  resolver.resolve<FilteredMixedListDataItemsRetriever>(),
                                                                  searchTypes, searchFilters);
        })
        .inObjectScope(di::Scope::container);
    container.registerService<ImmersiveOpener>([](di::Resolver& resolver) {
        return std::make_shared<ImmersiveOpener>(ImmersiveOpener{
            resolver.resolve<MixedListWindowController>(), resolver.resolve<ScreenRetriever>(),
            resolver.resolve<ImmersiveViewController>(), resolver.resolve<TabsUpdateRequestObserver>(),
            resolver.resolve<ActiveApplicationRetriever>(), resolver.resolve<logging::Logger>()});
    });
    // The list-style view's opener; resolvable only where the list view is provided too.
    container.registerService<MixedListOpener>([](di::Resolver& resolver) {
        return std::make_shared<MixedListOpener>(MixedListOpener{
            resolver.resolve<MixedListWindowController>(), resolver.resolve<ScreenRetriever>(),
            resolver.resolve<MixedListViewController>(), resolver.resolve<TabsUpdateRequestObserver>(),
            resolver.resolve<ActiveApplicationRetriever>(), resolver.resolve<logging::Logger>()});
    });
    container
        .registerService<MixedListCycleLifecycleManager>([](di::Resolver& resolver) {
            return std::make_shared<MixedListCycleLifecycleManager>(
                *resolver.resolve<HotkeyConfigurator>(), resolver.resolve<HotkeyReleaseListener>(),
                resolver.resolve<CycleActiveTracker>(), resolver.resolve<MixedListViewModel>());
        })
        .inObjectScope(di::Scope::container);
}

void MixedListSwitcherAssembly::loaded(di::Resolver& resolver) {
    auto listener = resolver.resolve<MixedListSwitcherShouldCloseListener>();
    listener->windowController = resolver.resolve<MixedListWindowController>();
    auto controller = resolver.resolve<MixedListWindowController>();
    controller->discoversIfSearching = std::static_pointer_cast<DiscoversIfSearching>(resolver.resolve<MixedListViewModel>());
}

}  // namespace velmar
