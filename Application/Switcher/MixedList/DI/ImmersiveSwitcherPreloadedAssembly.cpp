/*
 * Wires up the immersive switcher's long-lived parts: window, view, search machinery, item
 * retrieval and image pieces. Parts in container scope are made once and shared by every switcher,
 * while the others are left out of that scope, some because they must follow the switcher being
 * opened. Once the container is assembled, loaded resolves the window controller, which pulls in
 * the window and the view, so these exist before a switcher is first shown. The close listener and
 * the tracking-area subject link these parts, and both work only as single instances.
 */
#include "Application/Switcher/MixedList/DI/ImmersiveSwitcherPreloadedAssembly.h"

#include "Application/DesktopBackground/BlursCGImageImpl.h"
#include "Application/DesktopBackground/GetsDesktopBackgroundForScreen.h"
#include "Application/Model/ImagePreviewForDataItemGetter.h"
#include "Application/Model/InstalledApplicationStore.h"
#include "Application/Model/RecordsWindowFocus.h"
#include "Application/Model/ShowTabAction.h"
#include "Application/Model/SortedWindowDataStore.h"
#include "Application/Model/WindowImageStore.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/Search/EditDistanceMatrixComputer.h"
#include "Application/Search/EditDistanceMatrixSetComputer.h"
#include "Application/Search/EditDistanceMatrixSetTrimmer.h"
#include "Application/Search/EditDistanceSearcherFactory.h"
#include "Application/Search/EditDistanceSearcherResultComputer.h"
#include "Application/Search/MatrixMatchingIndicesComputer.h"
#include "Application/Search/MixedListEditDistanceSearcherFactory.h"
#include "Application/Search/OrlundFuzzySearcher.h"
#include "Application/Search/ReactiveSearcher.h"
#include "Application/Search/StringAttributer.h"
#include "Application/Search/SwitchableEntitySearcher.h"
#include "Application/Switcher/Hotkey/Cycle/MixedListCycleLifecycleManager.h"
#include "Application/Switcher/Hotkey/CycleActiveTracker.h"
#include "Application/Switcher/Hotkey/HotkeyConfigurator.h"
#include "Application/Switcher/MixedList/FilteredMixedListDataItemsRetriever.h"
#include "Application/Switcher/MixedList/ItemHighlightedSubject.h"
#include "Application/Switcher/MixedList/MixedListDataItemShower.h"
#include "Application/Switcher/MixedList/MixedListSwitcherShouldCloseListener.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/Image/LocalImageStore.h"
#include "Application/Switcher/MixedList/View/Image/NSImageStore.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveCollectionViewDataSource.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/Immersive/ScreenWithMouseRetriever.h"
#include "Application/Switcher/MixedList/View/Immersive/TwoLinesWithAvatarIconCollectionViewItem.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Application/Switcher/MixedList/View/SwitcherView.h"
#include "Application/Switcher/MixedList/View/WindowSwitcherWindow.h"
#include "Application/Theme/GetsSearchMatchStyle.h"
#include "Application/Theme/GetsSizeMode.h"
#include "Application/Theme/GetsTheme.h"
#include "Application/Util/LoggingBenchmarker.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Support/DI/Container.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {

// The factory lambdas look up their dependencies when they run, not when they are registered. A
// registration can therefore name a service that is registered further down, as the first one does
// with SwitcherView.
void ImmersiveSwitcherPreloadedAssembly::assemble(di::Container& container) {
    using di::Resolver;
    using di::Scope;

    // 1. The one window controller, with the one window and the one switcher view.
    container
        .registerService<MixedListWindowController>([](Resolver& resolver) {
            // The subject passed here is the container's single PublishSubject<bool>, the same one
            // behind the stream that the cells get. A separate instance would cut the controller
            // off from the cells.
            auto controller = std::make_shared<MixedListWindowController>(
                resolver.resolve<logging::Logger>(), *resolver.resolve<rx::PublishSubject<bool>>(),
                resolver.resolve<SwitcherView>(), resolver.resolve<WindowSwitcherWindow>());
            // These three are set after construction but before windowDidLoad, so that the load
            // step already finds them in place. Keep that call last.
            controller->hotkeyConfigurator = resolver.resolve<HotkeyConfigurator>();
            controller->cycleActiveTracker = resolver.resolve<CycleActiveTracker>();
            controller->analyticsEventTracker = resolver.resolve<analytics::AnalyticsEventTracker>();
            controller->windowDidLoad();
            return controller;
        })
        .inObjectScope(Scope::container);
    // 2, 3. The switcher view.
    container
        .registerService<ImmersiveViewController>([](Resolver& resolver) {
            // The close listener is passed for two parameters. Both lookups are forwarded to the
            // one container-scoped listener, so the view controller gets the same object twice.
            return std::make_shared<ImmersiveViewController>(
                resolver.resolve<MixedListCollectionViewLayout>(),
                *resolver.resolve<ImmersiveCollectionViewDataSource::Factory>(),
                resolver.resolve<SwitcherShouldCloseListener>(), resolver.resolve<ItemHighlightedSubject>(),
                resolver.resolve<GetsImagePreviewForDataItem>(), resolver.resolve<GetsDesktopBackgroundForScreen>(),
                resolver.resolve<BlursCGImage>(), resolver.resolve<LoggingBenchmarker>(),
                resolver.resolve<GetsSizeMode>(), resolver.resolve<SwitcherShouldCloseListener>(),
                resolver.resolve<logging::Logger>());
        })
        .inObjectScope(Scope::container);
    // Makes the interface lead to the container-scoped view controller. The window controller asks
    // for SwitcherView and the window for ImmersiveViewController, and both must get the same
    // object, or the controller would drive a view that is not in its window.
    container.forward<SwitcherView, ImmersiveViewController>();
    // 4. The window, around the switcher view.
    container.registerService<WindowSwitcherWindow>([](Resolver& resolver) {
        auto viewController = resolver.resolve<ImmersiveViewController>();
        auto window = platform::ui::Window::withContentViewController<WindowSwitcherWindow>(viewController);
        // Typing goes to the search field as soon as the switcher is key: the platform would pick
        // the window's first key view, which the UI kit leaves to the window's owner to name.
        if (auto searchField = viewController->searchTextField.lock()) {
            window->setInitialFirstResponder(searchField);
        }
        return window;
    });
    // 5.
    container.registerService<MixedListCollectionViewLayout>(
        [](Resolver&) { return std::make_shared<MixedListCollectionViewLayout>(); });
    // 6. The item shower.
    container.registerService<MixedListDataItemShower>([](Resolver& resolver) {
        // The braces fill the shower's members by position, so this list has to follow their order
        // of declaration.
        return std::make_shared<MixedListDataItemShower>(MixedListDataItemShower{
            resolver.resolve<WindowRaiser>(), resolver.resolve<ShowTabAction>(),
            resolver.resolve<MixedListSwitcherShouldCloseListener>(),
            resolver.resolve<analytics::AnalyticsEventTracker>(), resolver.resolve<RecordsWindowFocus>(),
            resolver.resolve<logging::Logger>()});
    });
    // 7, 8. The one close listener, linked to the window controller by each switcher's assembly.
    container.forward<SwitcherShouldCloseListener, MixedListSwitcherShouldCloseListener>();
    // Container scope is what makes the link work: the window controller is attached to this
    // object, and everyone who resolves either the interface or the class must get that same
    // object. With a new instance per lookup, a request to close could reach a listener that has
    // no window controller.
    container
        .registerService<MixedListSwitcherShouldCloseListener>(
            [](Resolver&) { return std::make_shared<MixedListSwitcherShouldCloseListener>(); })
        .inObjectScope(Scope::container);
    // 9.
    container.registerService<rx::Scheduler>(
        [](Resolver&) {
            // A concurrent queue lets several images load at once, so they may finish in a
            // different order from the one they were requested in.
            return rx::ConcurrentDispatchQueueScheduler::make(
                dispatch::Queue::concurrent("MixedListSwitcher.imageLoader", dispatch::QoS::userInteractive));
        },
        imageLoaderSchedulerName);
    // 10 to 17. The search machinery, shared by every switcher, on one serial scheduler.
    container
        .registerService<MixedListEditDistanceSearcherFactory>([](Resolver& resolver) {
            // Being in container scope, the factory receives its item retriever once, when it is
            // first made, and not again for each switcher.
            return std::make_shared<MixedListEditDistanceSearcherFactory>(
                resolver.resolve<FilteredMixedListDataItemsRetriever>(), resolver.resolve<EditDistanceSearcherFactory>());
        })
        .inObjectScope(Scope::container);
    container
        .registerService<EditDistanceSearcherFactory>([](Resolver& resolver) {
            // The scheduler is looked up by name, because two rx::Scheduler services are
            // registered here. The name must be the one used in the registration below, or the
            // lookup finds a different scheduler or none.
            return std::make_shared<EditDistanceSearcherFactory>(
                resolver.resolve<EditDistanceMatrixSetComputer>(), resolver.resolve<EditDistanceMatrixSetTrimmer>(),
                resolver.resolve<EditDistanceSearcherResultComputer>(),
                resolver.resolve<rx::Scheduler>(editDistanceSearcherSchedulerName));
        })
        .inObjectScope(Scope::container);
    // This service and the matrix classes after it are single instances shared by all switchers,
    // so any state added to them would carry over from one switcher to the next.
    container
        .registerService<EditDistanceSearcherResultComputer>([](Resolver& resolver) {
            return std::make_shared<EditDistanceSearcherResultComputer>(resolver.resolve<MatrixMatchingIndicesComputer>());
        })
        .inObjectScope(Scope::container);
    container.autoregister<EditDistanceMatrixComputer>().inObjectScope(Scope::container);
    container.autoregister<MatrixMatchingIndicesComputer>().inObjectScope(Scope::container);
    container
        .registerService<EditDistanceMatrixSetComputer>([](Resolver& resolver) {
            return std::make_shared<EditDistanceMatrixSetComputer>(resolver.resolve<EditDistanceMatrixComputer>());
        })
        .inObjectScope(Scope::container);
    container.autoregister<EditDistanceMatrixSetTrimmer>().inObjectScope(Scope::container);
    container.registerService<rx::Scheduler>(
        [](Resolver&) {
            // A serial queue runs one piece of search work at a time, in the order it was
            // submitted. The same constant is both the queue's label and the name of the
            // registration.
            return rx::SerialDispatchQueueScheduler::make(editDistanceSearcherSchedulerName,
                                                          dispatch::QoS::userInteractive);
        },
        editDistanceSearcherSchedulerName);
    // The fuzzy searcher's factory, with a serial scheduler of its own, for the fuzzy searcher that
    // every switcher registers but none uses; and the range mapper, which nothing resolves.
    container.registerService<OrlundFuzzySearcher::Factory>([](Resolver&) {
        // The queue is created inside the lambda, so it does not exist until this factory is
        // resolved. Its userInitiated class ranks below the userInteractive class of the
        // edit-distance queue.
        return std::make_shared<OrlundFuzzySearcher::Factory>(
            rx::SerialDispatchQueueScheduler::make(orlundFuzzySearcherSchedulerLabel, dispatch::QoS::userInitiated));
    });
    container.registerService<RangeMapper>([](Resolver&) { return std::make_shared<RangeMapper>(); });
    // 18. The lifecycle manager of the switcher the resolution began in.
    container.forward<CycleLifecycleManager, MixedListCycleLifecycleManager>();
    // 19 to 25. The item retrieval.
    container
        .registerService<InstalledApplicationMixedListDataItemRetriever>([](Resolver& resolver) {
            return std::make_shared<InstalledApplicationMixedListDataItemRetriever>(
                resolver.resolve<InstalledApplicationStore>());
        })
        .inObjectScope(Scope::container);
    // Needs no container scope: the class has no fields and asks the window server at each call,
    // so a new instance answers the same as an old one.
    container.autoregister<ActiveWorkspacesRetriever>();
    container.registerService<FilteredMixedListDataItemsRetriever>([](Resolver& resolver) {
        // The active application retriever has to be the instance that the switcher opener
        // updates. It is therefore resolved and not made here; a private one would never be
        // refreshed and would hold no application.
        return std::make_shared<FilteredMixedListDataItemsRetriever>(
            resolver.resolve<WindowMixedListDataItemRetriever>(),
            resolver.resolve<InstalledApplicationMixedListDataItemRetriever>(),
            resolver.resolve<TabMixedListDataItemRetriever>(), resolver.resolve<ActiveApplicationRetriever>(),
            resolver.resolve<ActiveWorkspacesRetriever>());
    });
    // The searcher of the switcher the resolution began in.
    container.registerService<SwitchableEntitySearcher>([](Resolver& resolver) {
        // Left out of container scope on purpose: a kept instance would go on holding the first
        // switcher's ReactiveSearcher when later switchers ask for theirs.
        return std::make_shared<SwitchableEntitySearcher>(resolver.resolve<ReactiveSearcher>());
    });
    container.registerService<WindowMixedListDataItemRetriever>([](Resolver& resolver) {
        // The string selects one SortedWindowDataStore registration by name. The tab retriever
        // below uses the same name, so windows and tabs come from the same store; change the two
        // together.
        return std::make_shared<WindowMixedListDataItemRetriever>(WindowMixedListDataItemRetriever{
            resolver.resolve<SortedWindowDataStore>("lastFocusWindowDataStore"),
            resolver.resolve<WindowWorkspacesRetriever>()});
    });
    container.registerService<TabMixedListDataItemRetriever>([](Resolver& resolver) {
        return std::make_shared<TabMixedListDataItemRetriever>(TabMixedListDataItemRetriever{
            resolver.resolve<SortedWindowDataStore>("lastFocusWindowDataStore"),
            resolver.resolve<WindowWorkspacesRetriever>()});
    });
    container.autoregister<WindowWorkspacesRetriever>();
    // 26 to 31. The pieces of the switcher view.
    container.registerService<ScreenRetriever>([](Resolver&) { return std::make_shared<ScreenWithMouseRetriever>(); });
    container.autoregister<CGImageLoader>();
    container.registerService<TwoLinesWithAvatarIconCollectionViewItem::Factory>([](Resolver& resolver) {
        return std::make_shared<TwoLinesWithAvatarIconCollectionViewItem::Factory>(
            TwoLinesWithAvatarIconCollectionViewItem::Factory{resolver.resolve<GetsTheme>(),
                                                              resolver.resolve<GetsSearchMatchStyle>()});
    });
    container.registerService<ImmersiveCollectionViewDataSource::Factory>([](Resolver& resolver) {
        // The last member is the stream registered at the end of this method, which wraps the
        // window controller's subject, so the cells made through this factory listen to that one
        // source.
        return std::make_shared<ImmersiveCollectionViewDataSource::Factory>(ImmersiveCollectionViewDataSource::Factory{
            *resolver.resolve<TwoLinesWithAvatarIconCollectionViewItem::Factory>(), resolver.resolve<NSImageStore>(),
            resolver.resolve<LocalImageStore>(), *resolver.resolve<rx::Observable<bool>>()});
    });
    container.registerService<GetsImagePreviewForDataItem>([](Resolver& resolver) {
        return std::make_shared<ImagePreviewForDataItemGetter>(resolver.resolve<WindowImageStore>());
    });
    container.registerService<BlursCGImage>([](Resolver&) { return std::make_shared<BlursCGImageImpl>(); });
    // 32, 33. The tracking-area subject, and the same subject as the cells' stream.
    container
        .registerService<rx::PublishSubject<bool>>([](Resolver&) { return std::make_shared<rx::PublishSubject<bool>>(); })
        .inObjectScope(Scope::container);
    container
        .registerService<rx::Observable<bool>>([](Resolver& resolver) {
            // Both this service and the subject need container scope. If the lookup inside made a
            // second subject, events sent to the controller's subject would never reach
            // subscribers of this stream.
            return std::make_shared<rx::Observable<bool>>(resolver.resolve<rx::PublishSubject<bool>>()->asObservable());
        })
        .inObjectScope(Scope::container);
}

void ImmersiveSwitcherPreloadedAssembly::loaded(di::Resolver& resolver) {
    // The result is dropped, because the lookup is made for its effect: it builds the controller
    // with its window and view, and container scope keeps them alive. The optional form allows for
    // a controller that cannot be resolved.
    resolver.resolveOptional<MixedListWindowController>();
    // Container scope makes this the view controller already placed in the window, not a second
    // one.
    auto viewController = resolver.resolve<ImmersiveViewController>();
    // The closure borrows viewController by reference, so it is valid only while this call runs.
    resolver.resolve<logging::Logger>()->debug(
        [&] {
            // The view is tested before it is asked, so "false" in the log can mean either a view
            // that is not opaque or no view at all.
            return std::string("ImmersiveViewController view isOpaque: ") +
                   (viewController->view() && viewController->view()->isOpaque() ? "true" : "false");
        },
        "loaded(resolver:)");
}

}  // namespace velmar
