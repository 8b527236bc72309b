/*
 * Registers the factories that build the About window and what it needs. assemble itself makes
 * none of these objects; they are made on resolving. Resolving the window opener asks for the
 * window controller, which asks for the window, then the view controller, the view model and its
 * retrievers.
 */
#include "Application/About/AboutAssembly.h"

#include "Application/About/AboutViewController.h"
#include "Application/About/AboutWindow.h"
#include "Application/About/AboutWindowController.h"
#include "Application/About/AboutWindowOpener.h"
#include "Application/About/ApplicationIconRetriever.h"
#include "Application/About/DILibrariesRaiser.h"
#include "Application/About/ExternalPrivacyDisplayer.h"
#include "Application/About/LibrariesWindowOpener.h"
#include "Application/About/MainBundleCopyrightRetriever.h"
#include "Application/About/MainBundleNameRetriever.h"
#include "Application/About/MainBundleVersionRetriever.h"
#include "Support/DI/Container.h"

namespace velmar {

void AboutAssembly::assemble(di::Container& container) {
    using di::Resolver;
    using di::Scope;
    container
        .registerService<AboutWindowController>([](Resolver& r) {
            auto controller =
                std::make_shared<AboutWindowController>(r.resolve<AboutWindow>(), r.resolve<ObservesTheme>());
            // Called by hand once the controller has its window. The container scope below keeps
            // one controller per container, so this runs once for it.
            controller->windowDidLoad();
            return controller;
        })
        .inObjectScope(Scope::container);
    container.registerService<AboutWindow>([](Resolver& r) {
        return platform::ui::Window::withContentViewController<AboutWindow>(r.resolve<AboutViewController>());
    });
    container
        .registerService<AboutViewController>([](Resolver& r) {
            auto controller = std::make_shared<AboutViewController>();
            // The controller keeps a copy of the view model. It has to be set before the view
            // loads, because viewDidLoad stops the program without it.
            controller->aboutViewModel = *r.resolve<AboutViewModel>();
            controller->librariesRaiser = r.resolve<LibrariesRaiser>();
            controller->privacyDisplayer = r.resolve<PrivacyDisplayer>();
            // Feedback is optional: with no registration this stays null and the controller hides
            // its feedback button. The displayers and the raiser above are required.
            controller->feedbackDisplayer = r.resolveOptional<FeedbackDisplayer>();
            return controller;
        })
        .inObjectScope(Scope::container);
    // Resolving the opener already resolves the window controller, so the window is built by then
    // and not when it is first opened.
    container.registerService<AboutWindowOpener>([](Resolver& r) {
        return std::make_shared<AboutWindowOpener>(AboutWindowOpener{r.resolve<AboutWindowController>()});
    });
    container.registerService<NameRetriever>(
        [](Resolver&) { return std::make_shared<MainBundleNameRetriever>(); });
    container.registerService<VersionRetriever>(
        [](Resolver&) { return std::make_shared<MainBundleVersionRetriever>(); });
    container.registerService<IconRetriever>(
        [](Resolver&) { return std::make_shared<ApplicationIconRetriever>(); });
    container.registerService<CopyrightRetriever>(
        [](Resolver&) { return std::make_shared<MainBundleCopyrightRetriever>(); });
    container.registerService<AboutViewModel>([](Resolver& r) {
        // The members are filled by position, so this order must match their declaration in
        // AboutViewModel.
        return std::make_shared<AboutViewModel>(
            AboutViewModel{r.resolve<NameRetriever>(), r.resolve<VersionRetriever>(),
                           r.resolve<IconRetriever>(), r.resolve<CopyrightRetriever>()});
    });
    // The raiser holds this container strongly; the registration holds it weakly, so that it does
    // not keep its own container alive.
    std::weak_ptr<di::Container> aboutContainer = container.container();
    container.registerService<LibrariesRaiser>([aboutContainer](Resolver&) {
        // The lock gives the raiser its strong reference only when the raiser is made. The factory
        // runs on behalf of a container in use, so the pointer is normally still valid then.
        return std::make_shared<DILibrariesRaiser>(aboutContainer.lock(),
                                                   std::make_shared<LibrariesAssembly>());
    });
    // This assembly does not register LibrariesWindowController, so the opener can be resolved
    // only where another registration supplies it.
    container.registerService<LibrariesWindowOpener>([](Resolver& r) {
        return std::make_shared<LibrariesWindowOpener>(
            LibrariesWindowOpener{r.resolve<LibrariesWindowController>()});
    });
    container.registerService<PrivacyDisplayer>(
        [](Resolver&) { return std::make_shared<ExternalPrivacyDisplayer>(); });
}

}  // namespace velmar
