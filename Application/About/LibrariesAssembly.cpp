/*
 * Registers how the libraries window is built, from the outside in: the window controller resolves
 * the window, the window its view controller, and that the text retriever, which draws on the
 * bundled list. Resolving the window controller sets off the whole chain.
 */
#include "Application/About/LibrariesAssembly.h"

#include "Application/About/LibrariesViewController.h"
#include "Application/About/LibrariesWindow.h"
#include "Application/About/LibrariesWindowController.h"
#include "Application/About/PlistLibrariesRetriever.h"
#include "Support/DI/Container.h"

namespace velmar {

void LibrariesAssembly::assemble(di::Container& container) {
    using di::Resolver;
    container
        .registerService<LibrariesWindowController>([](Resolver& r) {
            auto controller = std::make_shared<LibrariesWindowController>(r.resolve<LibrariesWindow>());
            // A controller made in code has to be told that its window is there; container scope
            // keeps this to one call per container.
            controller->windowDidLoad();
            return controller;
        })
        .inObjectScope(di::Scope::container);
    container.registerService<LibrariesWindow>([](Resolver& r) {
        // Kept in a local, because the first responder set later must belong to the same
        // controller the window shows.
        auto controller = r.resolve<LibrariesViewController>();
        auto window = platform::ui::Window::withContentViewController<LibrariesWindow>(controller);
        // The keys that page through the text reach it as soon as the window opens.
        window->setInitialFirstResponder(controller->librariesTextView.lock());
        return window;
    });
    container.registerService<LibrariesViewController>([](Resolver& r) {
        auto controller = std::make_shared<LibrariesViewController>();
        controller->librariesTextRetriever = *r.resolve<LibrariesTextRetriever>();
        return controller;
    });
    container.registerService<LibrariesTextRetriever>([](Resolver& r) {
        return std::make_shared<LibrariesTextRetriever>(
            LibrariesTextRetriever{r.resolve<LibrariesRetriever>()});
    });
    // No logger is registered here, so it has to come from the parent container.
    container.registerService<LibrariesRetriever>(
        [](Resolver& r) { return std::make_shared<PlistLibrariesRetriever>(r.resolve<logging::Logger>()); });
}

}  // namespace velmar
