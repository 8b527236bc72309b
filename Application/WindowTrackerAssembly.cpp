/*
 * Wires the services that exist once accessibility access is granted, then runs the start-up steps
 * that depend on them. assemble() registers factories, tracking first through
 * registerWindowTracking(), then the switcher, tab discovery and the openers; the objects are
 * built when something resolves them. loaded() needs those registrations: it resolves shared
 * services and connects them, tying the image clean-up to the assembly's own dispose bag.
 * prepareSwitchers() comes later, once the hotkey actions exist, and warms up the windows they
 * open. Container scope joins the pieces, since separate resolutions of the window store, the
 * controller or the scheduler meet in one instance.
 */
#include "Application/WindowTrackerAssembly.h"

#include <algorithm>

#include "Application/DesktopBackground/DesktopWindowForScreenController.h"
#include "Application/DesktopBackground/GetsDesktopBackgroundForScreenImpl.h"
#include "Application/Diagnostics/ExtraneousWindow/DIDisplaysExtraneousWindowReporter.h"
#include "Application/Model/ActiveApplicationChangeLastFocusController.h"
#include "Application/Model/ApplicationBundleFilter.h"
#include "Application/Model/ApplicationMetadataItemGetter.h"
#include "Application/Model/ApplicationPIDFilter.h"
#include "Application/Model/ApplicationURLsMetadataItemObserver.h"
#include "Application/Model/CurrentTabsObserverFactory.h"
#include "Application/Model/DescriptionTabGroupIsRibbonChecker.h"
#include "Application/Model/FirefoxTabGroupFinder.h"
#include "Application/Model/FocusedWindowChangeLastFocusController.h"
#include "Application/Model/ImageStoreWindowRemovedObserver.h"
#include "Application/Model/InstalledApplicationStore.h"
#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Model/RecordsWindowFocusImpl.h"
#include "Application/Model/RxWindowImageRetriever.h"
#include "Application/Model/ShowTabAction.h"
#include "Application/Model/TabGroupInterestChecker.h"
#include "Application/Model/TabTrackerFactory.h"
#include "Application/Model/TabsUpdateRequestObserver.h"
#include "Application/Model/WindowAXTabGroupFinder.h"
#include "Application/Model/WindowDataStore.h"
#include "Application/Model/WindowDataStoreController.h"
#include "Application/Model/WindowDataStoreLatestWindowRetriever.h"
#include "Application/Model/WindowFilter.h"
#include "Application/Model/WindowImageStore.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Model/WindowTabListChangeObserverFactory.h"
#include "Application/Model/WindowTitleRetriever.h"
#include "Application/Observer/Application/ActiveApplicationObserver.h"
#include "Application/Observer/FocusedWindowObserver.h"
#include "Application/Observer/NewWindowInProcessObserver.h"
#include "Application/Observer/WindowElementDestructionObserver.h"
#include "Application/Observer/WindowTitleChangeObserver.h"
#include "Application/Observer/WorkspaceChangeObserver.h"
#include "Application/PostOnboarding/DIPostOnboardingOpener.h"
#include "Application/StatusMenu.h"
#include "Application/Switcher/Hotkey/Cycle/CycleHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/Cycle/CycleLifecycleManagerOptionalWrapper.h"
#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/ShowSwitcherHotkeyActionFactory.h"
#include "Application/Switcher/Hotkey/ShowSwitcher/SwitcherPanelHotkeyActionFactory.h"
#include "Application/Switcher/MixedList/ActionPerformedSubject.h"
#include "Application/Switcher/MixedList/ActiveApplicationRetriever.h"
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
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Application/Theme/GetsSizeMode.h"
#include "Application/Tutorial/CampaignInstallSourceTutorialDecider.h"
#include "Application/Tutorial/DITutorialStarter.h"
#include "Application/Util/AXPermissionChecker.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Application/Util/RxAXObserver.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Application/Util/StubAPIDisabledErrorDisplayer.h"
#include "Application/Util/TimedPermissionChecker.h"
#include "Application/Util/WindowTrackerStarter.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowPresenter.h"
#include "Support/DI/Container.h"
#include "Support/DI/Resolver.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {

using di::Resolver;
using di::Scope;

namespace {

// Shared by the registration of the named scheduler and by the aliases that look it up, so the two
// cannot drift apart.
constexpr const char* trackerSchedulerName = "windowTrackerScheduler";

// A registration under `name` that resolves the shared tracking scheduler.
void registerTrackerSchedulerName(di::Container& container, const char* name) {
    // An alias adds a name, not a queue. Resolving "timedPermissionCheckerScheduler", for example,
    // asks for trackerSchedulerName, whose factory asks for the unnamed rx::Scheduler, and so ends
    // at the one serial scheduler. To give a single user its own scheduler, replace its alias with
    // a real registration under the same name; the code that resolves the name stays as it is.
    container
        .registerService<rx::Scheduler>(
            [](Resolver& r) { return r.resolve<rx::Scheduler>(trackerSchedulerName); }, name)
        .inObjectScope(Scope::container);
}

}  // namespace

// Registers factories without resolving anything, so the order of the statements is free:
// WindowDataStore is registered ahead of the LastFocusWindowDataStore it is built on. Being
// static, it needs no assembly object and can set up tracking without the switcher.
void WindowTrackerAssembly::registerWindowTracking(di::Container& container) {
    using Logger = logging::Logger;

    // 1 to 12
    container
        .registerService<rx::Scheduler>([](Resolver&) {
            // Serial, so two pieces of work scheduled here never overlap, whichever name their
            // users reached it by. The price is that a long task delays the rest: observers,
            // workspace changes and permission checks wait in the same line. Container scope is
            // essential, because a second instance would be a second queue and the mutual
            // exclusion would be gone.
            return rx::SerialDispatchQueueScheduler::make("windowTrackerScheduler",
                                                          dispatch::QoS::background);
        })
        .inObjectScope(Scope::container);
    // The common base of the accessibility observers: the factories for new windows, title
    // changes, focus and destruction below take this one, and with it the serial scheduler.
    container
        .registerService<RxAXObserver::Factory>([](Resolver& r) {
            return std::make_shared<RxAXObserver::Factory>(r.resolve<rx::Scheduler>(), r.resolve<Logger>());
        })
        .inObjectScope(Scope::container);
    // The template arguments name the service, then the class that implements it, then the
    // dependencies it is built from. A change to the constructor's dependencies has to be repeated
    // in this list.
    container
        .autoregister<NewWindowInProcessObserver::Factory, NewWindowInProcessObserver::Factory,
                      AccessibilityAPI, WindowFilter, Logger, RxAXObserver::Factory>()
        .inObjectScope(Scope::container);
    container
        .autoregister<WindowTitleChangeObserver::Factory, WindowTitleChangeObserver::Factory,
                      AccessibilityAPI, RxAXObserver::Factory>()
        .inObjectScope(Scope::container);
    // Gets the same LastFocusWindowDataStore as the controller, the focus recorder and the
    // active-application controller, so they all work on one record of focus.
    container
        .autoregister<FocusedWindowChangeLastFocusController::Factory,
                      FocusedWindowChangeLastFocusController::Factory, LastFocusWindowDataStore, WindowFilter,
                      FocusedWindowObserver::Factory>()
        .inObjectScope(Scope::container);
    container
        .autoregister<FocusedWindowObserver::Factory, FocusedWindowObserver::Factory, WindowFilter,
                      RxAXObserver::Factory>()
        .inObjectScope(Scope::container);
    container
        .autoregister<WindowElementDestructionObserver::Factory, WindowElementDestructionObserver::Factory,
                      AccessibilityAPI, RxAXObserver::Factory>()
        .inObjectScope(Scope::container);
    // Registered under the interface type, with the data store's own retriever factory behind it.
    // It takes the shared WindowDataStore, so what it retrieves comes from the store the
    // controller works on.
    container
        .registerService<LatestWindowRetrieverFactory>([](Resolver& r) {
            return std::make_shared<WindowDataStoreLatestWindowRetriever::Factory>(
                r.resolve<WindowDataStore>());
        })
        .inObjectScope(Scope::container);
    // The inner resolve carries no name and therefore reaches the serial scheduler registered
    // above. The name on this registration is what keeps the two apart; without it the factory
    // would be asking for itself.
    container
        .registerService<rx::Scheduler>([](Resolver& r) { return r.resolve<rx::Scheduler>(); },
                                        trackerSchedulerName)
        .inObjectScope(Scope::container);
    // Presents the last-focus store under the interface that WindowDataStore sorts by. It hands on
    // the existing shared object, so a change made through LastFocusWindowDataStore is seen
    // through this name too.
    container
        .registerService<SortedWindowDataStore>(
            [](Resolver& r) { return r.resolve<LastFocusWindowDataStore>(); }, "lastFocusWindowDataStore")
        .inObjectScope(Scope::container);
    container
        .registerService<WindowDataStore>([](Resolver& r) {
            // The list holds a single sorted store. A further ordering would need its own named
            // SortedWindowDataStore registration and an entry here.
            return std::make_shared<WindowDataStore>(
                std::vector<std::shared_ptr<SortedWindowDataStore>>{
                    r.resolve<SortedWindowDataStore>("lastFocusWindowDataStore")},
                r.resolve<Logger>());
        })
        .inObjectScope(Scope::container);
    container.autoregister<RecordsWindowFocus, RecordsWindowFocusImpl, LastFocusWindowDataStore>()
        .inObjectScope(Scope::container);
    // 17 to 24
    container.registerService<ImageStoreWindowRemovedObserver>([](Resolver& r) {
        return std::make_shared<ImageStoreWindowRemovedObserver>(
            ImageStoreWindowRemovedObserver{r.resolve<WindowImageStore>()});
    });
    // Must be shared, or the removal observer would drop streams from a different store than the
    // one the images are read from. It gets a concurrent background queue of its own, so image
    // work scheduled there does not hold up the serial tracking scheduler.
    container
        .registerService<WindowImageStore>([](Resolver& r) {
            return std::make_shared<WindowImageStore>(
                r.resolve<RxWindowImageRetriever>(), 5.0,
                rx::ConcurrentDispatchQueueScheduler::make(
                    dispatch::Queue::concurrent("windowImageStoreScheduler", dispatch::QoS::background)));
        })
        .inObjectScope(Scope::container);
    container.autoregister<WindowImageRetriever>();
    container.autoregister<RxWindowImageRetriever, RxWindowImageRetriever, WindowImageRetriever>();
    // The scope matters more here than the short line suggests. Both the sorted view of
    // WindowDataStore and the focus controllers resolve this type separately; with an instance
    // apiece, recorded focus would never reach the ordering.
    container.autoregister<LastFocusWindowDataStore>().inObjectScope(Scope::container);
    container.autoregister<ApplicationPIDFilter, ApplicationPIDFilter, Logger>();
    // Turns the filter object into a plain callable, so that the controller depends on a function
    // from process id to bool and not on the class. The lambda captures the shared pointer, which
    // keeps the filter alive as long as the callable.
    container.registerService<ApplicationPIDFilterFunction>([](Resolver& r) {
        auto filter = r.resolve<ApplicationPIDFilter>();
        return std::make_shared<ApplicationPIDFilterFunction>(
            [filter](Pid pid) { return filter->shouldInclude(pid); });
    });
    // The hub of tracking, and the reason for the factories above. It must be one instance:
    // dropImagesOfRemovedWindows() resolves it separately and subscribes to its removal subject,
    // which would stay silent on a second controller. Resolving it builds nearly everything
    // registered in this method, and also the TabTrackerFactory, so that has to be registered
    // before the first resolution.
    container
        .registerService<WindowDataStoreController>([](Resolver& r) {
            return std::make_shared<WindowDataStoreController>(
                r.resolve<WindowDataStore>(), r.resolve<LastFocusWindowDataStore>(),
                r.resolve<AccessibilityAPI>(), r.resolve<RxNotificationCenter>(),
                r.resolve<TabTrackerFactory>(), r.resolve<WorkspaceChangeObserver>(),
                r.resolve<GetsWindowTitle>(), *r.resolve<ApplicationPIDFilterFunction>(),
                r.resolve<WindowFilter>(), r.resolve<Logger>(), r.resolve<rx::Scheduler>(),
                r.resolve<NewWindowInProcessObserver::Factory>(),
                r.resolve<WindowTitleChangeObserver::Factory>(),
                r.resolve<FocusedWindowChangeLastFocusController::Factory>(),
                r.resolve<FocusedWindowObserver::Factory>(),
                r.resolve<WindowElementDestructionObserver::Factory>(),
                r.resolve<LatestWindowRetrieverFactory>());
        })
        .inObjectScope(Scope::container);
    // of 25 to 31: the last-focus controller of the active application
    container.registerService<ActiveApplicationObserver>([](Resolver& r) {
        return std::make_shared<ActiveApplicationObserver>(r.resolve<RxNotificationCenter>(),
                                                           r.resolve<rx::Scheduler>());
    });
    // Container scope keeps the controller alive after the resolution that created it, so its work
    // does not end when the caller drops the pointer.
    container
        .autoregister<ActiveApplicationChangeLastFocusController, ActiveApplicationChangeLastFocusController,
                      LastFocusWindowDataStore, AccessibilityAPI, ActiveApplicationObserver>()
        .inObjectScope(Scope::container);
    // 37 to 41: the permission
    container
        .autoregister<AccessibilityAPIDisabledListener, AccessibilityAPIDisabledListener,
                      WindowTrackerStarter, APIDisabledErrorDisplayer, TimedPermissionChecker,
                      analytics::AnalyticsEventTracker>()
        .inObjectScope(Scope::container);
    // The listener still gets a displayer to call, but show() and dismiss() are empty. Registering
    // another implementation here is enough to make the loss visible to the user.
    container.autoregister<APIDisabledErrorDisplayer, StubAPIDisabledErrorDisplayer>();
    container.autoregister<PermissionChecker, AXPermissionChecker>();
    registerTrackerSchedulerName(container, "timedPermissionCheckerScheduler");
    // Checks fall due at 0, 2, 4 seconds and so on after subscription. If the permission returns
    // at second 3, the check at second 4 finds it, emits one value and ends the poll. The checks
    // run on the serial tracking scheduler, so one can come later than that when other work is
    // queued ahead of it.
    container
        .registerService<TimedPermissionChecker>([](Resolver& r) {
            return std::make_shared<TimedPermissionChecker>(
                2.0, r.resolve<rx::Scheduler>("timedPermissionCheckerScheduler"),
                r.resolve<PermissionChecker>());
        })
        .inObjectScope(Scope::container);
    // of 42 to 61: the workspace changes
    registerTrackerSchedulerName(container, "workspaceChangeObserverScheduler");
    container.registerService<WorkspaceChangeObserver>([](Resolver& r) {
        return std::make_shared<WorkspaceChangeObserver>(
            r.resolve<RxNotificationCenter>(), r.resolve<rx::Scheduler>("workspaceChangeObserverScheduler"));
    });
    // of 64 to 71: acceptance and titles
    container.autoregister<GetsWindowTitle, WindowTitleRetriever, AccessibilityAPI, Logger>();
    container.autoregister<WindowFilter, WindowFilter, AccessibilityAPI, GetsWindowTitle, Logger>();
    // 72 to 75: raising and tab pressing, a new queue for every resolution
    container.registerService<dispatch::Queue>(
        [](Resolver&) {
            return dispatch::Queue::concurrent("MixedListSwitcher.raiserQueue", dispatch::QoS::userInitiated);
        },
        "raiserQueue");
    container.registerService<WindowRaiser>([](Resolver& r) {
        return std::make_shared<WindowRaiser>(r.resolve<dispatch::Queue>("raiserQueue"),
                                              r.resolve<AccessibilityAPI>());
    });
    container.registerService<dispatch::Queue>(
        [](Resolver&) {
            return dispatch::Queue::concurrent("MixedListSwitcher.showTabActionQueue",
                                               dispatch::QoS::userInitiated);
        },
        "showTabActionQueue");
    // One resolution creates two queues, one for the action itself and one inside the WindowRaiser
    // it is given, so pressing a tab and raising its window are not tied to the same queue.
    container.registerService<ShowTabAction>([](Resolver& r) {
        return std::make_shared<ShowTabAction>(ShowTabAction{r.resolve<dispatch::Queue>("showTabActionQueue"),
                                                             r.resolve<AccessibilityAPI>(),
                                                             r.resolve<WindowRaiser>()});
    });
}

// The container owns the factories, so a factory that captured it by shared pointer would keep it
// alive for good. The weak pointer breaks that cycle and is locked when a factory runs. After the
// container is gone lock() gives null, hence these services must be resolved while it lives.
void WindowTrackerAssembly::assemble(di::Container& container) {
    // The window-tracker container, held weakly by the factories that hand it on.
    std::weak_ptr<di::Container> trackerContainer = container.container();
    using Logger = logging::Logger;

    registerWindowTracking(container);
    // The switcher, the installed applications, tab discovery, the openers and the cells' stores.
    // 13 to 16
    container.autoregister<CycleHotkeyAssemblyFactory>();
    container.autoregister<ShowSwitcherHotkeyAssemblyFactory>();
    // Not container-scoped, so a switcher action belongs to whoever resolved it. loaded() relies
    // on this when it creates one for a moment and lets it go, while the hotkey factories below
    // hold on to theirs.
    container.registerService<ShowMixedListSwitcherAction>([trackerContainer](Resolver& r) {
        return std::make_shared<ShowMixedListSwitcherAction>(
            trackerContainer.lock(), r.resolve<CycleHotkeyAssemblyFactory>(),
            r.resolve<SwitcherOpenSubject>(), r.resolve<GetsSizeMode>(), r.resolve<Logger>());
    });
    container.registerService<ShowWindowSwitcherAction>(
        [](Resolver& r) { return r.resolve<ShowMixedListSwitcherAction>(); });
    // 25 to 31
    container.autoregister<CycleLifecycleManagerOptionalWrapper>().inObjectScope(Scope::container);
    container.autoregister<CycleActiveTracker>().inObjectScope(Scope::container);
    container
        .autoregister<SwitcherPanelHotkeyActionFactory, SwitcherPanelHotkeyActionFactory,
                      ShowSwitcherHotkeyActionFactory, MapsEnabledItemsToItemTypes,
                      MapsHotkeyFiltersToItemFilters>()
        .inObjectScope(Scope::container);
    // Shared, and it keeps the ShowWindowSwitcherAction it was built with. prepareSwitchers()
    // counts on that: resolving the factory again leads to the very action the hotkeys use, where
    // resolving the action directly could give a fresh one.
    container
        .autoregister<CycleHotkeyActionFactory, CycleHotkeyActionFactory, ShowWindowSwitcherAction,
                      CycleActiveTracker, analytics::AnalyticsEventTracker,
                      CycleLifecycleManagerOptionalWrapper, Logger>()
        .inObjectScope(Scope::container);
    container
        .autoregister<ShowSwitcherHotkeyActionFactory, ShowSwitcherHotkeyActionFactory,
                      ShowWindowSwitcherAction, analytics::AnalyticsEventTracker, Logger>()
        .inObjectScope(Scope::container);
    // 32 to 36: installed applications, never listed here
    container.autoregister<InstalledApplicationObserver, InstalledApplicationObserver,
                           ObservesApplicationURLs, FiltersByBundle>();
    container.autoregister<FiltersByBundle, ApplicationBundleFilter>();
    container.autoregister<ObservesApplicationURLs, ApplicationURLsMetadataItemObserver, GetsMetadataItems>();
    container
        .registerService<GetsMetadataItems>([](Resolver& r) {
            return std::make_shared<ApplicationMetadataItemGetter>(r.resolve<Logger>(),
                                                                   r.resolve<rx::Scheduler>());
        })
        .inObjectScope(Scope::container);
    container
        .registerService<InstalledApplicationStore>([](Resolver& r) {
            return std::make_shared<InstalledApplicationStore>(r.resolve<InstalledApplicationObserver>());
        })
        .inObjectScope(Scope::container);
    // 42 to 61: tab discovery, built as the controller's dependencies; no tab is tracked here
    registerTrackerSchedulerName(container, "axTabGroupFinderScheduler");
    container.registerService<FirefoxTabGroupFinder>([](Resolver& r) {
        return std::make_shared<FirefoxTabGroupFinder>(
            r.resolve<AccessibilityAPI>(), r.resolve<rx::Scheduler>("axTabGroupFinderScheduler"),
            r.resolve<TabGroupFinderRequestObserver>(), r.resolve<Logger>());
    });
    container.registerService<WindowAXTabGroupFinder>([](Resolver& r) {
        return std::make_shared<WindowAXTabGroupFinder>(
            r.resolve<Logger>(), r.resolve<AccessibilityAPI>(),
            r.resolve<rx::Scheduler>("axTabGroupFinderScheduler"), r.resolve<TabGroupFinderRequestObserver>(),
            r.resolve<ElementInterestChecker>("tabGroupInterestChecker"));
    });
    registerTrackerSchedulerName(container, "tabTrackerScheduler");
    // The resolved objects are discarded, but the calls still have an effect: the container-scoped
    // ones, such as both request observers, are created here and stay with the container, while
    // the others are destroyed at once. The controller can then be built with a factory that needs
    // no arguments.
    container.registerService<TabTrackerFactory>([](Resolver& r) {
        // What a tab tracker would be made from; none is made, so windows carry no tabs.
        (void)r.resolve<FirefoxTabGroupFinder>();
        (void)r.resolve<WindowAXTabGroupFinder>();
        (void)r.resolve<rx::Scheduler>("tabTrackerScheduler");
        (void)r.resolve<TabsUpdateRequestObserver>();
        (void)r.resolve<WindowTabListChangeObserverFactory>();
        (void)r.resolve<CurrentTabsObserverFactory>();
        (void)r.resolve<TabGroupFinderRequestObserver>();
        return std::make_shared<TabTrackerFactory>();
    });
    registerTrackerSchedulerName(container, "tabsUpdateRequestObserverScheduler");
    // Shared so that a request made through it reaches the observers that were handed the same
    // object, among them the one used by WindowTabListChangeObserverFactory.
    container
        .registerService<TabsUpdateRequestObserver>([](Resolver& r) {
            return std::make_shared<TabsUpdateRequestObserver>(
                10.0, r.resolve<rx::Scheduler>("tabsUpdateRequestObserverScheduler"));
        })
        .inObjectScope(Scope::container);
    // Both the tab-list observer factory and the current-tabs observer factory take this, and the
    // scope gives them the same one.
    container.autoregister<TabFactory, TabFactory, TabTitleRetriever>().inObjectScope(Scope::container);
    container.autoregister<TabTitleRetriever, TabTitleRetriever, AccessibilityAPI>().inObjectScope(
        Scope::container);
    registerTrackerSchedulerName(container, "windowTabListChangeObserverScheduler");
    container
        .registerService<WindowTabListChangeObserverFactory>([](Resolver& r) {
            return std::make_shared<WindowTabListChangeObserverFactory>(
                r.resolve<rx::Scheduler>("windowTabListChangeObserverScheduler"),
                r.resolve<AccessibilityAPI>(), r.resolve<TabsUpdateRequestObserver>(),
                r.resolve<TabFactory>(), r.resolve<RxAXObserver::Factory>());
        })
        .inObjectScope(Scope::container);
    registerTrackerSchedulerName(container, "currentTabsObserverScheduler");
    container.registerService<CurrentTabsObserverFactory>([](Resolver& r) {
        return std::make_shared<CurrentTabsObserverFactory>(
            r.resolve<rx::Scheduler>("currentTabsObserverScheduler"), r.resolve<AccessibilityAPI>(),
            r.resolve<TabFactory>());
    });
    registerTrackerSchedulerName(container, "tabGroupFinderRequestObserverScheduler");
    container
        .registerService<TabGroupFinderRequestObserver>([](Resolver& r) {
            return std::make_shared<TabGroupFinderRequestObserver>(
                2.0, r.resolve<rx::Scheduler>("tabGroupFinderRequestObserverScheduler"));
        })
        .inObjectScope(Scope::container);
    container.autoregister<ActiveApplicationRetriever>().inObjectScope(Scope::container);
    container
        .autoregister<TabGroupIsRibbonChecker, DescriptionTabGroupIsRibbonChecker, AccessibilityAPI, Logger>(
            "descriptionTabGroupIsRibbonChecker");
    // The checkers are passed as a list with one entry. To add a rule, register another
    // TabGroupIsRibbonChecker under its own name and append it here; the name is needed because
    // the interface type is the same.
    container.registerService<ElementInterestChecker>(
        [](Resolver& r) {
            return std::make_shared<TabGroupInterestChecker>(
                r.resolve<Logger>(), r.resolve<AccessibilityAPI>(),
                std::vector<std::shared_ptr<TabGroupIsRibbonChecker>>{
                    r.resolve<TabGroupIsRibbonChecker>("descriptionTabGroupIsRibbonChecker")});
        },
        "tabGroupInterestChecker");
    // 62, 63: the openers after the onboarding
    container.registerService<TutorialStarter>([trackerContainer](Resolver&) {
        return std::make_shared<DITutorialStarter>(trackerContainer.lock());
    });
    // The opener receives the container and a new assembly, so the registrations of the
    // post-onboarding window stay out of this container.
    container.registerService<PostOnboardingOpener>([trackerContainer](Resolver&) {
        return std::make_shared<DIPostOnboardingOpener>(trackerContainer.lock(),
                                                        std::make_shared<PostOnboardingAssembly>());
    });
    // 64 to 71
    container.autoregister<SwitcherOpenSubject>().inObjectScope(Scope::container);
    container.autoregister<DiscoverableDataSubject>().inObjectScope(Scope::container);
    container.autoregister<ItemHighlightedSubject>().inObjectScope(Scope::container);
    container.autoregister<ActionPerformedSubject>().inObjectScope(Scope::container);
    container
        .autoregister<DecidesTutorial, CampaignInstallSourceTutorialDecider, GetsCampaignInstallSource>();
    container.registerService<DisplaysExtraneousWindowReporter>([trackerContainer](Resolver&) {
        return std::make_shared<DIDisplaysExtraneousWindowReporter>(
            trackerContainer.lock(), std::make_shared<ExtraneousWindowReporterAssembly>());
    });
    // 76 to 80: the cells' image stores resolve only where the image loader is registered
    container.registerService<LocalImageStore>([](Resolver& r) {
        return std::make_shared<FixedSizeLocalImageStore>(
            r.resolve<CGImageLoader>(),
            r.resolve<rx::Scheduler>(ImmersiveSwitcherPreloadedAssembly::imageLoaderSchedulerName));
    });
    container.registerService<NSImageStore>([](Resolver& r) {
        return std::make_shared<FixedSizeNSImageStore>(
            r.resolve<CGImageLoader>(),
            r.resolve<rx::Scheduler>(ImmersiveSwitcherPreloadedAssembly::imageLoaderSchedulerName));
    });
    // Reaches the desktop windows through GetsDesktopWindowForScreen, which the last registration
    // maps to the shared controller. The update() in loaded() therefore refreshes the same object
    // that this service asks.
    container
        .autoregister<GetsDesktopBackgroundForScreen, GetsDesktopBackgroundForScreenImpl,
                      GetsDesktopWindowForScreen>()
        .inObjectScope(Scope::container);
    container.autoregister<DesktopWindowForScreenController, DesktopWindowForScreenController, Logger>()
        .inObjectScope(Scope::container);
    container.registerService<GetsDesktopWindowForScreen>(
        [](Resolver& r) { return r.resolve<DesktopWindowForScreenController>(); });
}

// Joins two shared services without either knowing the other: a window leaves the controller, its
// removal subject fires, and the observer tells the image store. Call it once per container, since
// a second call adds a second subscription. When the bag goes, the subscription ends and removed
// windows no longer release their images.
void WindowTrackerAssembly::dropImagesOfRemovedWindows(di::Resolver& resolver, rx::DisposeBag& disposeBag) {
    auto controller = resolver.resolve<WindowDataStoreController>();
    auto removedObserver = resolver.resolve<ImageStoreWindowRemovedObserver>();
    controller->windowRemovedSubject().asObservable().subscribe(*removedObserver).disposed(disposeBag);
}

// Runs after assemble(), as it resolves what that registered. StatusMenu must come from the
// surrounding container, and as a shared object, or the reporter would be set on a menu nobody
// sees.
void WindowTrackerAssembly::loaded(di::Resolver& resolver) {
    // A switcher window laid out ahead of the first press; the action and its controller are let go.
    {
        // The braces limit the lifetime. The action has to stay alive while its preloaded resolver
        // is in use, and both it and the controller are released before the remaining steps.
        auto action = resolver.resolve<ShowMixedListSwitcherAction>();
        auto controller =
            action->immersivePreloadedAssembler().resolver().resolve<MixedListWindowController>();
        // A controller without a window is passed over; the layout is a head start, and the steps
        // after it do not depend on it.
        if (auto window = controller->window()) {
            window->updateConstraintsIfNeeded();
        }
    }
    // The bag is a member, so the clean-up lasts as long as this assembly object. Whoever creates
    // the assembly has to keep it for as long as windows are tracked.
    dropImagesOfRemovedWindows(resolver, disposeBag_);

    resolver.resolve<StatusMenu>()->displaysExtraneousWindowReporter =
        resolver.resolve<DisplaysExtraneousWindowReporter>();

    resolver.resolve<DesktopWindowForScreenController>()->update();
}

// Goes through the actions held by the two hotkey factories and prepares each distinct switcher
// once. If both hold action A, the first pass prepares A and the second finds it in
// preparedActions_ and skips it: one window drawn, one icon preparer. With separate actions A and
// B there are two of each. Calling it again changes nothing for actions that are still alive.
void WindowTrackerAssembly::prepareSwitchers(di::Resolver& resolver) {
    const std::shared_ptr<ShowWindowSwitcherAction> actions[] = {
        resolver.resolve<CycleHotkeyActionFactory>()->showWindowSwitcherAction,
        resolver.resolve<ShowSwitcherHotkeyActionFactory>()->showWindowSwitcherAction};
    for (const auto& shared : actions) {
        // The factories know the action by its interface, and the preloaded parts belong to this
        // one implementation. For any other the cast gives null and the action is skipped.
        auto action = std::dynamic_pointer_cast<ShowMixedListSwitcherAction>(shared);
        // Compares identity, not content. An expired entry locks to null and cannot equal the
        // action, which is known to be non-null by then, so leftovers of destroyed actions do no
        // harm.
        if (!action || std::any_of(preparedActions_.begin(), preparedActions_.end(),
                                   [&](const auto& prepared) { return prepared.lock() == action; })) {
            continue;
        }
        // Recorded before the window is looked up, so an action that has no window is not tried
        // again on a later call. The entry is weak and does not prolong the action's life.
        preparedActions_.push_back(action);
        // A reference into the action, valid because the loop's shared pointer holds the action
        // until the end of the pass.
        auto& preloaded = action->immersivePreloadedAssembler().resolver();
        auto window = preloaded.resolve<MixedListWindowController>()->window();
        if (!window) {
            continue;
        }
        // Layout comes before drawing, so that what is drawn and kept has the positions and sizes
        // of the real first showing.
        window->updateConstraintsIfNeeded();
        // Drawn where windows are drawn into pictures: the text laid out, the glyphs and the
        // shadows are then kept for the first showing.
        platform::ui::prepareDrawing(window);
        // Turns points into pixels: at a scale of 2, an avatar of 20 points is rendered at 40
        // pixels. The scale is read once, from the screen the window belongs to at this moment.
        const double scale = window->backingScaleFactor();
        // Takes the icon store from the switcher's own view controller. Resolving NSImageStore
        // afresh could yield a different store, and the icons prepared in it would not be the ones
        // the rows look up.
        auto preparer = std::make_unique<RunningApplicationIconPreparer>(
            preloaded.resolve<ImmersiveViewController>()
                ->immersiveCollectionViewDataSourceFactory()
                .nsImageStore,
            std::vector<double>{ImmersiveCollectionViewDataSource::windowAvatarPoints * scale,
                                ImmersiveCollectionViewDataSource::otherAvatarPoints * scale});
        // Moving the unique pointer into the vector leaves the preparer at its address, so
        // starting it first is fine. The vector then keeps it alive for the life of the assembly;
        // left as a local, it would be destroyed at the end of this pass.
        preparer->start();
        iconPreparers_.push_back(std::move(preparer));
    }
}

}  // namespace velmar
