/*
 * Registers how the preferences window is put together: the opener resolves the window controller,
 * which in turn resolves the view controller and the theme observer. Only the window controller
 * has container scope, and that is what keeps repeated raises on the same window.
 */
#include "Application/Preferences/PreferencesAssembly.h"

#include "Application/Preferences/PreferencesViewController.h"
#include "Application/Preferences/PreferencesWindowController.h"
#include "Application/Preferences/PreferencesWindowOpener.h"
#include "Support/DI/Container.h"

namespace velmar {

void PreferencesAssembly::assemble(di::Container& container) {
    using di::Resolver;
    container
        .registerService<PreferencesWindowController>([](Resolver& r) {
            auto controller = std::make_shared<PreferencesWindowController>(
                r.resolve<PreferencesViewController>(), r.resolve<ObservesTheme>());
            // The window is built in code, so the load step is called by hand, once, after the
            // controller is held by a shared_ptr.
            controller->windowDidLoad();
            return controller;
        })
        .inObjectScope(di::Scope::container);
    container.registerService<PreferencesViewController>([](Resolver& r) {
        // The executable supplies the feedback window; without it the request only reports itself.
        return std::make_shared<PreferencesViewController>(
            r.resolve<StartupManager>(), r.resolve<AboutViewControllerRetriever>(),
            r.resolve<AppearanceViewControllerRetriever>(), r.resolve<hotkey::HotkeyRecorderViewInjector>(),
            r.resolveOptional<FeedbackDisplayer>(), r.resolve<analytics::AnalyticsEventTracker>());
    });
    // A new opener per resolve is harmless, because it only carries the shared controller.
    container.registerService<PreferencesWindowOpener>([](Resolver& r) {
        return std::make_shared<PreferencesWindowOpener>(
            PreferencesWindowOpener{r.resolve<PreferencesWindowController>()});
    });
}

}  // namespace velmar
