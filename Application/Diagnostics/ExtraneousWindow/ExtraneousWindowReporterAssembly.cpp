/*
 * Wires up the window reporter: window controller, view controller, view model, row and
 * data-source factories, previews and the error report factory. The registrations are recipes that
 * run when a service is resolved, starting from the window controller and going down through what
 * each one asks for. Services resolved but not registered here, such as the theme, the image
 * stores and the logger, have to come from a parent container. Two services are kept for the
 * container's life, so successive reporter windows share them; the others hold no state between
 * windows here.
 */
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterAssembly.h"

#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterWindowController.h"
#include "Application/Model/SortedWindowDataStore.h"
#include "Application/Model/WindowImageStore.h"
#include "Application/Search/HighlightedMatchAttributesGetter.h"
#include "Application/Search/StandardMatchAttributesGetter.h"
#include "Application/Switcher/MixedList/View/Image/CGImageLoader.h"
#include "Application/Switcher/MixedList/View/MixedListCollectionViewLayout.h"
#include "Application/Theme/GetsSearchMatchStyle.h"
#include "Support/DI/Container.h"
#include "Support/Rx/SerialDispatchQueueScheduler.h"

namespace velmar {

// The order of registrations is free: the first recipe already resolves a view controller that is
// registered after it.
void ExtraneousWindowReporterAssembly::assemble(di::Container& container) {
    using di::Resolver;
    using di::Scope;
    container.registerService<ExtraneousWindowReporterWindowController>([](Resolver& r) {
        return std::make_shared<ExtraneousWindowReporterWindowController>(
            r.resolve<ExtraneousWindowReporterViewController>(), r.resolve<ObservesTheme>());
    });
    // Arguments with a star are passed as the objects themselves, the others as shared pointers.
    container.registerService<ExtraneousWindowReporterViewController>([](Resolver& r) {
        return std::make_shared<ExtraneousWindowReporterViewController>(
            r.resolve<ExtraneousWindowReporterViewModel>(),
            *r.resolve<ExtraneousWindowReporterDataSourceFactory>(),
            r.resolve<MixedListCollectionViewLayout>(), *r.resolve<MixedListPreviewDataSource>(),
            *r.resolve<UserReportedExtraneousWindowErrorEventFactory>(),
            r.resolve<analytics::ErrorEventTracker>(), r.resolve<ObservesTheme>());
    });
    // The factory holds its own copy of the row factory, but the image store and theme in that
    // copy are shared pointers, so the copies still use the same ones.
    container.registerService<ExtraneousWindowReporterDataSourceFactory>([](Resolver& r) {
        return std::make_shared<ExtraneousWindowReporterDataSourceFactory>(
            ExtraneousWindowReporterDataSourceFactory{
                *r.resolve<ExtraneousWindowReporterCollectionViewItemFactory>()});
    });
    // Kept in the container: a reporter opened a second time gets a new view controller on the
    // same view model. The retriever is therefore resolved once, when the view model is first
    // made.
    container
        .registerService<ExtraneousWindowReporterViewModel>([](Resolver& r) {
            return std::make_shared<ExtraneousWindowReporterViewModel>(
                *r.resolve<WindowMixedListDataItemRetriever>());
        })
        .inObjectScope(Scope::container);
    // Two services of one type are told apart by name alone. The names are plain strings, so a
    // misspelt one shows up only when it is resolved, not when compiling.
    container.registerService<StringAttributer>(
        [](Resolver& r) {
            return std::make_shared<StringAttributer>(
                StringAttributer{r.resolve<GetsTheme>(), r.resolve<StandardMatchAttributesGetter>(),
                                 r.resolve<GetsSearchMatchStyle>()});
        },
        "standardStringAttributer");
    // Differs from the standard one only in the getter for match attributes; theme and match style
    // are the same.
    container.registerService<StringAttributer>(
        [](Resolver& r) {
            return std::make_shared<StringAttributer>(
                StringAttributer{r.resolve<GetsTheme>(), r.resolve<HighlightedMatchAttributesGetter>(),
                                 r.resolve<GetsSearchMatchStyle>()});
        },
        "highlightedStringAttributer");
    // The members are filled by position. The two attributers have the same type, so swapping them
    // would compile and exchange the look of standard and highlighted texts.
    container.registerService<ExtraneousWindowReporterCollectionViewItemFactory>([](Resolver& r) {
        return std::make_shared<ExtraneousWindowReporterCollectionViewItemFactory>(
            ExtraneousWindowReporterCollectionViewItemFactory{
                *r.resolve<StringAttributer>("standardStringAttributer"),
                *r.resolve<StringAttributer>("highlightedStringAttributer"), r.resolve<NSImageStore>(),
                r.resolve<GetsTheme>()});
    });
    // The store is asked for by name and is not registered here, so a parent container must
    // register it under exactly this name.
    container.registerService<WindowMixedListDataItemRetriever>([](Resolver& r) {
        return std::make_shared<WindowMixedListDataItemRetriever>(
            WindowMixedListDataItemRetriever{r.resolve<SortedWindowDataStore>("lastFocusWindowDataStore"),
                                             r.resolve<WindowWorkspacesRetriever>()});
    });
    container.registerService<WindowWorkspacesRetriever>(
        [](Resolver&) { return std::make_shared<WindowWorkspacesRetriever>(); });
    // Not kept in the container, so a new reporter does not take over the layout of one that may
    // still be on screen.
    container.registerService<MixedListCollectionViewLayout>(
        [](Resolver&) { return std::make_shared<MixedListCollectionViewLayout>(); });
    // Only a thin wrapper is made here; the previews live in the registry below, which outlasts
    // it.
    container.registerService<MixedListPreviewDataSource>([](Resolver& r) {
        return std::make_shared<MixedListPreviewDataSource>(
            MixedListPreviewDataSource{r.resolve<MixedListPreviewRegistry>()});
    });
    // A serial queue runs image work one piece at a time, away from the main thread. Within this
    // assembly only the preview registry asks for it, and as the registry is made once, so is this
    // queue.
    container.registerService<rx::Scheduler>(
        [](Resolver&) {
            return rx::SerialDispatchQueueScheduler::make(dispatch::Queue::serial(
                "ExtraneousWindowReporter.imageLoader", dispatch::QoS::userInteractive));
        },
        imageLoaderSchedulerName);
    // Kept in the container, so previews are shared by the reporter windows opened from it. What
    // it resolves here, it keeps for just as long.
    container
        .registerService<MixedListPreviewRegistry>([](Resolver& r) {
            return MixedListPreviewRegistry::make(
                r.resolve<WindowImageStore>(), *r.resolve<StringAttributer>("standardStringAttributer"),
                r.resolve<CGImageLoader>(), r.resolve<rx::Scheduler>(imageLoaderSchedulerName),
                r.resolve<GetsTheme>(), r.resolve<logging::Logger>());
        })
        .inObjectScope(Scope::container);
    container.registerService<UserReportedExtraneousWindowErrorEventFactory>([](Resolver& r) {
        return std::make_shared<UserReportedExtraneousWindowErrorEventFactory>(
            UserReportedExtraneousWindowErrorEventFactory{r.resolve<AccessibilityAPI>()});
    });
    container.registerService<CGImageLoader>([](Resolver&) { return std::make_shared<CGImageLoader>(); });
}

}  // namespace velmar
