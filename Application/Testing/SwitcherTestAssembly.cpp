/*
 * Registers factories for the switcher's objects in a dependency container, so a test can resolve
 * any of them and have the rest built on demand. Subjects, flags and hotkey factories live in
 * container scope, which is how separately resolved objects come to share state. Control runs from
 * the named cycle factories and the panel factory, through the shared cycle and show factories, to
 * the one action that opens the switcher. The logger, analytics tracker, image loader, image
 * scheduler and hotkey stores are only resolved here, so other assemblies in the same container
 * have to register them.
 */
#include "Application/Testing/SwitcherTestAssembly.h"

#include "Application/ApplicationAssembly.h"
#include "Application/Model/InstalledApplicationStore.h"
#include "Application/Model/TabsUpdateRequestObserver.h"
#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManagerOptionalWrapper.h"
#include "Application/Switcher/Hotkey/Cycle/SwitcherCycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Application/Switcher/MixedList/DI/CycleHotkeyAssemblyFactory.h"
#include "Application/Switcher/MixedList/DI/ImmersiveSwitcherPreloadedAssembly.h"
#include "Application/Switcher/MixedList/DI/ShowMixedListSwitcherAction.h"
#include "Application/Switcher/MixedList/DI/ShowSwitcherHotkeyAssembly.h"
#include "Application/Switcher/MixedList/DiscoverableDataSubject.h"
#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/SwitcherOpenSubject.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/FixedSizeLocalImageStore.h"
#include "Application/Switcher/MixedList/View/Image/FixedSizeNSImageStore.h"
#include "Application/Switcher/MixedList/View/Testing/SwitcherViewHarness.h"
#include "Application/Util/LoggingBenchmarker.h"
#include "Frameworks/Hotkey/Registry/StoredHotkeyRegistry.h"
#include "Frameworks/Hotkey/Store/DispatchesHotkeyEnabledSnapshotEvents.h"
#include "Frameworks/Hotkey/Store/HotkeyStore.h"
#include "Frameworks/Hotkey/Store/HotkeyStoreV2NeedsCreating.h"
#include "Frameworks/Hotkey/Store/RegisterHotkeysFromStore.h"
#include "Frameworks/Hotkey/Store/SetsHotkeyDefaultsRegistered.h"
#include "Frameworks/Hotkey/Store/ShouldRegisterHotkeyDefaultsPredicate.h"
#include "Support/DI/Container.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar::testing {

void SwitcherTestAssembly::assemble(di::Container& container) {
    using di::Resolver;
    using di::Scope;

    // Shared flags and subjects.
    container.autoregister<CycleActiveTracker>().inObjectScope(Scope::container);
    // The cycle hotkey action factory is built with this wrapper, so it needs container scope:
    // whoever else resolves it must reach the same object, not a second one.
    container.autoregister<CycleLifecycleManagerOptionalWrapper>().inObjectScope(Scope::container);
    container.autoregister<DiscoverableDataSubject>().inObjectScope(Scope::container);
    // The opening action is made anew for each resolution and takes this subject each time.
    // Container scope is what makes those actions report through one subject.
    container.autoregister<SwitcherOpenSubject>().inObjectScope(Scope::container);
    container.autoregister<ActionPerformedSubject>().inObjectScope(Scope::container);
    container.autoregister<ItemHighlightedSubject>().inObjectScope(Scope::container);
    container.autoregister<ActiveApplicationRetriever>().inObjectScope(Scope::container);
    // The benchmarker is made with braces and then moved or copied into the shared object, because
    // make_shared itself initialises with parentheses.
    container
        .registerService<LoggingBenchmarker>([](Resolver& r) {
            return std::make_shared<LoggingBenchmarker>(LoggingBenchmarker{r.resolve<logging::Logger>()});
        })
        .inObjectScope(Scope::container);

    // Appearance, backgrounds, images, tabs and installed applications.
    container.autoregister<views::FixedAppearance>().inObjectScope(Scope::container);
    // The three getters lead to the one container-scoped FixedAppearance. A test that resolves it
    // and changes a value therefore sees the change through each getter; with an instance per
    // getter the change would go unnoticed.
    container.forward<GetsTheme, views::FixedAppearance>();
    container.forward<GetsSearchMatchStyle, views::FixedAppearance>();
    container.forward<GetsSizeMode, views::FixedAppearance>();
    container.registerService<GetsDesktopBackgroundForScreen>(
        [](Resolver&) { return std::make_shared<views::NoDesktopBackground>(); });
    // Both image stores ask for the scheduler by the preloaded assembly's name constant. A
    // scheduler registered by type alone, or under another name, does not answer this request.
    container.registerService<NSImageStore>([](Resolver& r) {
        return std::make_shared<FixedSizeNSImageStore>(
            r.resolve<CGImageLoader>(), r.resolve<rx::Scheduler>(ImmersiveSwitcherPreloadedAssembly::imageLoaderSchedulerName));
    });
    container.registerService<LocalImageStore>([](Resolver& r) {
        return std::make_shared<FixedSizeLocalImageStore>(
            r.resolve<CGImageLoader>(), r.resolve<rx::Scheduler>(ImmersiveSwitcherPreloadedAssembly::imageLoaderSchedulerName));
    });
    // The scheduler is made inside the factory instead of being resolved, so no other service gets
    // it from the container. Container scope keeps it to one observer with one queue.
    container
        .registerService<TabsUpdateRequestObserver>([](Resolver&) {
            return std::make_shared<TabsUpdateRequestObserver>(
                5.0, rx::SerialDispatchQueueScheduler::make("tabsUpdateRequestObserverScheduler"));
        })
        .inObjectScope(Scope::container);
    // The null argument means the constructor brings in no applications from the machine the test
    // runs on.
    container
        .registerService<InstalledApplicationStore>(
            [](Resolver&) { return std::make_shared<InstalledApplicationStore>(nullptr); })
        .inObjectScope(Scope::container);

    // Opening switchers.
    container.autoregister<CycleHotkeyAssemblyFactory>();
    container.autoregister<ShowSwitcherHotkeyAssemblyFactory>();
    // The container comes from the resolver, not from the parameter of assemble(). When a child
    // container does the resolving, the action gets that child as parent.
    container.registerService<ShowMixedListSwitcherAction>([](Resolver& r) {
        return std::make_shared<ShowMixedListSwitcherAction>(r.container(), r.resolve<CycleHotkeyAssemblyFactory>(),
                                                             r.resolve<SwitcherOpenSubject>(), r.resolve<GetsSizeMode>(),
                                                             r.resolve<logging::Logger>());
    });
    // Both the cycle and the show factory below ask for ShowWindowSwitcherAction, and this forward
    // leads them to the mixed-list action. They are container-scoped, so each receives its action
    // once, when it is built.
    container.forward<ShowWindowSwitcherAction, ShowMixedListSwitcherAction>();

    // Hotkey actions and their configuration.
    container.autoregister<MapsEnabledItemsToItemTypes, EnabledItemsToItemTypesMapper>();
    container.autoregister<MapsHotkeyFiltersToItemFilters, HotkeyFiltersToItemFiltersMapper>();
    // The first type is the service, the second the implementation, and the rest are the
    // constructor's dependencies in order. A changed constructor needs the same change in this
    // list.
    container
        .autoregister<CycleHotkeyActionFactory, CycleHotkeyActionFactory, ShowWindowSwitcherAction, CycleActiveTracker,
                      analytics::AnalyticsEventTracker, CycleLifecycleManagerOptionalWrapper, logging::Logger>()
        .inObjectScope(Scope::container);
    container
        .autoregister<ShowSwitcherHotkeyActionFactory, ShowSwitcherHotkeyActionFactory, ShowWindowSwitcherAction,
                      analytics::AnalyticsEventTracker, logging::Logger>()
        .inObjectScope(Scope::container);
    container
        .autoregister<SwitcherPanelHotkeyActionFactory, SwitcherPanelHotkeyActionFactory,
                      ShowSwitcherHotkeyActionFactory, MapsEnabledItemsToItemTypes, MapsHotkeyFiltersToItemFilters>()
        .inObjectScope(Scope::container);
    // Two registrations of one type are told apart only by name: resolving with forwardName gives
    // a factory for CycleDirection::next, with reverseName one for CycleDirection::previous. Both
    // are built over the same container-scoped CycleHotkeyActionFactory.
    for (auto [name, direction] : {std::pair{SwitcherCycleHotkeyActionFactory::forwardName, CycleDirection::next},
                                   std::pair{SwitcherCycleHotkeyActionFactory::reverseName, CycleDirection::previous}}) {
        // The direction is captured by value because the factory runs long after the loop variable
        // is gone.
        container.registerService<SwitcherCycleHotkeyActionFactory>(
            [direction](Resolver& r) {
                return std::make_shared<SwitcherCycleHotkeyActionFactory>(
                    r.resolve<CycleHotkeyActionFactory>(), direction, r.resolve<MapsEnabledItemsToItemTypes>(),
                    r.resolve<MapsHotkeyFiltersToItemFilters>());
            },
            name);
    }
    container
        .autoregister<RegistersHotkeysForOnboardingPreferencesModel, RegistersHotkeysForOnboardingPreferencesModel,
                      hotkey::HotkeyStore, hotkey::SetsHotkeyDefaultsRegistered, hotkey::RegisterHotkeysFromStore,
                      hotkey::DispatchesHotkeyEnabledSnapshotEvents>();
    // Building the configurator through ApplicationAssembly keeps its wiring in one place, so a
    // change there reaches these tests without an edit here.
    container
        .registerService<HotkeyConfigurator>(
            [](Resolver& r) { return ApplicationAssembly::makeSwitcherHotkeyConfigurator(r); })
        .inObjectScope(Scope::container);
}

}  // namespace velmar::testing
