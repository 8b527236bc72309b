#include "Application/Testing/WindowTrackingTestAssembly.h"

#include "Application/Model/ActiveApplicationChangeLastFocusController.h"
#include "Application/Model/ApplicationPIDFilter.h"
#include "Application/Model/FocusedWindowChangeLastFocusController.h"
#include "Application/Model/ImageStoreWindowRemovedObserver.h"
#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Model/RecordsWindowFocusImpl.h"
#include "Application/Model/RxWindowImageRetriever.h"
#include "Application/Model/ShowTabAction.h"
#include "Application/Model/TabTrackerFactory.h"
#include "Application/Model/WindowDataStore.h"
#include "Application/Model/WindowDataStoreController.h"
#include "Application/Model/WindowDataStoreLatestWindowRetriever.h"
#include "Application/Model/WindowFilter.h"
#include "Application/Model/WindowImageStore.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Model/WindowTitleRetriever.h"
#include "Application/Observer/Application/ActiveApplicationObserver.h"
#include "Application/Observer/FocusedWindowObserver.h"
#include "Application/Observer/NewWindowInProcessObserver.h"
#include "Application/Observer/WindowElementDestructionObserver.h"
#include "Application/Observer/WindowTitleChangeObserver.h"
#include "Application/Observer/WorkspaceChangeObserver.h"
#include "Application/Testing/TestWindowTrackerStarter.h"
#include "Application/Util/AXPermissionChecker.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Application/Util/AccessibilityAPIDisabledListener.h"
#include "Application/Util/RxAXObserver.h"
#include "Application/Util/RxNotificationCenter.h"
#include "Application/Util/StubAPIDisabledErrorDisplayer.h"
#include "Application/Util/TimedPermissionChecker.h"
#include "Frameworks/Analytics/Testing/RecordingAnalyticsEventTracker.h"
#include "Support/DI/Container.h"
#include "Support/DI/Resolver.h"
#include "Support/Logging/Testing/RecordingLogger.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar::testing {

using di::Resolver;
using di::Scope;

void WindowTrackingTestAssembly::assemble(di::Container& container) {
    // What the root container supplies.
    container
        .registerService<logging::Logger>(
            [](Resolver&) { return std::make_shared<logging::RecordingLogger>(); })
        .inObjectScope(Scope::container);
    container
        .registerService<analytics::AnalyticsEventTracker>(
            [](Resolver&) { return std::make_shared<analytics::RecordingAnalyticsEventTracker>(); })
        .inObjectScope(Scope::container);
    container
        .registerService<WindowTrackerStarter>(
            [](Resolver&) { return std::make_shared<TestWindowTrackerStarter>(); })
        .inObjectScope(Scope::container);
    container.registerService<AccessibilityAPI>([](Resolver& r) {
        return std::make_shared<AccessibilityAPI>(r.resolve<AccessibilityAPIDisabledListener>(),
                                                  r.resolve<logging::Logger>());
    });
    container.registerService<RxNotificationCenter>(
        [](Resolver&) { return std::make_shared<RxNotificationCenter>(); });

    // The one serial background scheduler of window tracking, under every name it is asked for by.
    container
        .registerService<rx::Scheduler>([](Resolver&) {
            return rx::SerialDispatchQueueScheduler::make("windowTrackerScheduler",
                                                          dispatch::QoS::background);
        })
        .inObjectScope(Scope::container);
    container.forward<rx::Scheduler, rx::Scheduler>("windowTrackerScheduler");
    container.forward<rx::Scheduler, rx::Scheduler>("timedPermissionCheckerScheduler",
                                                    "windowTrackerScheduler");
    container.forward<rx::Scheduler, rx::Scheduler>("workspaceChangeObserverScheduler",
                                                    "windowTrackerScheduler");

    // Stores.
    container.autoregister<LastFocusWindowDataStore>().inObjectScope(Scope::container);
    container.forward<SortedWindowDataStore, LastFocusWindowDataStore>("lastFocusWindowDataStore");
    container
        .registerService<WindowDataStore>([](Resolver& r) {
            return std::make_shared<WindowDataStore>(
                std::vector<std::shared_ptr<SortedWindowDataStore>>{
                    r.resolve<SortedWindowDataStore>("lastFocusWindowDataStore")},
                r.resolve<logging::Logger>());
        })
        .inObjectScope(Scope::container);
    container
        .registerService<LatestWindowRetrieverFactory>([](Resolver& r) {
            return std::make_shared<WindowDataStoreLatestWindowRetriever::Factory>(
                r.resolve<WindowDataStore>());
        })
        .inObjectScope(Scope::container);
    container.autoregister<RecordsWindowFocus, RecordsWindowFocusImpl, LastFocusWindowDataStore>()
        .inObjectScope(Scope::container);

    // Observers.
    container
        .registerService<RxAXObserver::Factory>([](Resolver& r) {
            return std::make_shared<RxAXObserver::Factory>(r.resolve<rx::Scheduler>(),
                                                           r.resolve<logging::Logger>());
        })
        .inObjectScope(Scope::container);
    container
        .autoregister<NewWindowInProcessObserver::Factory, NewWindowInProcessObserver::Factory,
                      AccessibilityAPI, WindowFilter, logging::Logger, RxAXObserver::Factory>()
        .inObjectScope(Scope::container);
    container
        .autoregister<WindowTitleChangeObserver::Factory, WindowTitleChangeObserver::Factory,
                      AccessibilityAPI, RxAXObserver::Factory>()
        .inObjectScope(Scope::container);
    container
        .autoregister<WindowElementDestructionObserver::Factory, WindowElementDestructionObserver::Factory,
                      AccessibilityAPI, RxAXObserver::Factory>()
        .inObjectScope(Scope::container);
    container
        .autoregister<FocusedWindowObserver::Factory, FocusedWindowObserver::Factory, WindowFilter,
                      RxAXObserver::Factory>()
        .inObjectScope(Scope::container);
    container
        .autoregister<FocusedWindowChangeLastFocusController::Factory,
                      FocusedWindowChangeLastFocusController::Factory, LastFocusWindowDataStore, WindowFilter,
                      FocusedWindowObserver::Factory>()
        .inObjectScope(Scope::container);
    container
        .autoregister<ActiveApplicationChangeLastFocusController, ActiveApplicationChangeLastFocusController,
                      LastFocusWindowDataStore, AccessibilityAPI, ActiveApplicationObserver>()
        .inObjectScope(Scope::container);
    container.registerService<ActiveApplicationObserver>([](Resolver& r) {
        return std::make_shared<ActiveApplicationObserver>(r.resolve<RxNotificationCenter>(),
                                                           r.resolve<rx::Scheduler>());
    });
    container.registerService<WorkspaceChangeObserver>([](Resolver& r) {
        return std::make_shared<WorkspaceChangeObserver>(
            r.resolve<RxNotificationCenter>(), r.resolve<rx::Scheduler>("workspaceChangeObserverScheduler"));
    });

    // Acceptance and titles.
    container.autoregister<GetsWindowTitle, WindowTitleRetriever, AccessibilityAPI, logging::Logger>();
    container.autoregister<WindowFilter, WindowFilter, AccessibilityAPI, GetsWindowTitle, logging::Logger>();
    container.autoregister<ApplicationPIDFilter, ApplicationPIDFilter, logging::Logger>();
    container.registerService<ApplicationPIDFilterFunction>([](Resolver& r) {
        auto filter = r.resolve<ApplicationPIDFilter>();
        return std::make_shared<ApplicationPIDFilterFunction>(
            [filter](Pid pid) { return filter->shouldInclude(pid); });
    });

    // Permission.
    container.autoregister<APIDisabledErrorDisplayer, StubAPIDisabledErrorDisplayer>();
    container.autoregister<PermissionChecker, AXPermissionChecker>();
    container
        .registerService<TimedPermissionChecker>([](Resolver& r) {
            return std::make_shared<TimedPermissionChecker>(
                2.0, r.resolve<rx::Scheduler>("timedPermissionCheckerScheduler"),
                r.resolve<PermissionChecker>());
        })
        .inObjectScope(Scope::container);
    container
        .autoregister<AccessibilityAPIDisabledListener, AccessibilityAPIDisabledListener,
                      WindowTrackerStarter, APIDisabledErrorDisplayer, TimedPermissionChecker,
                      analytics::AnalyticsEventTracker>()
        .inObjectScope(Scope::container);

    // Raising.
    container.registerService<dispatch::Queue>(
        [](Resolver&) {
            return dispatch::Queue::concurrent("MixedListSwitcher.raiserQueue", dispatch::QoS::userInitiated);
        },
        "raiserQueue");
    container.registerService<dispatch::Queue>(
        [](Resolver&) {
            return dispatch::Queue::concurrent("MixedListSwitcher.showTabActionQueue",
                                               dispatch::QoS::userInitiated);
        },
        "showTabActionQueue");
    container.registerService<WindowRaiser>([](Resolver& r) {
        return std::make_shared<WindowRaiser>(r.resolve<dispatch::Queue>("raiserQueue"),
                                              r.resolve<AccessibilityAPI>());
    });
    container.registerService<ShowTabAction>([](Resolver& r) {
        return std::make_shared<ShowTabAction>(ShowTabAction{r.resolve<dispatch::Queue>("showTabActionQueue"),
                                                             r.resolve<AccessibilityAPI>(),
                                                             r.resolve<WindowRaiser>()});
    });

    // Images.
    container.autoregister<WindowImageRetriever>();
    container.autoregister<RxWindowImageRetriever, RxWindowImageRetriever, WindowImageRetriever>();
    container
        .registerService<WindowImageStore>([](Resolver& r) {
            return std::make_shared<WindowImageStore>(
                r.resolve<RxWindowImageRetriever>(), 5.0,
                rx::ConcurrentDispatchQueueScheduler::make(
                    dispatch::Queue::concurrent("windowImageStoreScheduler", dispatch::QoS::background)));
        })
        .inObjectScope(Scope::container);
    container.registerService<ImageStoreWindowRemovedObserver>([](Resolver& r) {
        return std::make_shared<ImageStoreWindowRemovedObserver>(
            ImageStoreWindowRemovedObserver{r.resolve<WindowImageStore>()});
    });

    // The controller.
    container.registerService<TabTrackerFactory>(
        [](Resolver&) { return std::make_shared<TabTrackerFactory>(); });
    container
        .registerService<WindowDataStoreController>([](Resolver& r) {
            return std::make_shared<WindowDataStoreController>(
                r.resolve<WindowDataStore>(), r.resolve<LastFocusWindowDataStore>(),
                r.resolve<AccessibilityAPI>(), r.resolve<RxNotificationCenter>(),
                r.resolve<TabTrackerFactory>(), r.resolve<WorkspaceChangeObserver>(),
                r.resolve<GetsWindowTitle>(), *r.resolve<ApplicationPIDFilterFunction>(),
                r.resolve<WindowFilter>(), r.resolve<logging::Logger>(), r.resolve<rx::Scheduler>(),
                r.resolve<NewWindowInProcessObserver::Factory>(),
                r.resolve<WindowTitleChangeObserver::Factory>(),
                r.resolve<FocusedWindowChangeLastFocusController::Factory>(),
                r.resolve<FocusedWindowObserver::Factory>(),
                r.resolve<WindowElementDestructionObserver::Factory>(),
                r.resolve<LatestWindowRetrieverFactory>());
        })
        .inObjectScope(Scope::container);
}

void WindowTrackingTestAssembly::loaded(di::Resolver& resolver) {
    auto controller = resolver.resolve<WindowDataStoreController>();
    auto removedObserver = resolver.resolve<ImageStoreWindowRemovedObserver>();
    controller->windowRemovedSubject().asObservable().subscribe(*removedObserver).disposed(disposeBag_);
}

}  // namespace velmar::testing
