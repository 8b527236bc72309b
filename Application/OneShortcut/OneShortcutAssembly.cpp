/*
 * Wires the shortcut feature in two phases. The first registers how to build the parts, from the
 * focused-window lookup through the recorder opener to the entry registry and its hotkey actions;
 * the second connects window removals to that registry. Types such as WindowRaiser,
 * AccessibilityAPI and WindowDataStoreController are used but not registered here, so other
 * assemblies have to supply them before they are resolved.
 */
#include "Application/OneShortcut/OneShortcutAssembly.h"

#include "Application/Model/WindowDataStoreController.h"
#include "Application/Model/WindowRaiser.h"
#include "Application/OneShortcut/ActiveApplicationFocusedWindowRetriever.h"
#include "Application/OneShortcut/FocusedWindowForPidRetriever.h"
#include "Application/OneShortcut/FrontmostApplicationRetriever.h"
#include "Application/OneShortcut/HotkeyOneShortcutRegisterAction.h"
#include "Application/OneShortcut/HotkeyOneShortcutUnregisterAction.h"
#include "Application/OneShortcut/OneShortcutImageRemovedObserver.h"
#include "Application/OneShortcut/OneShortcutRecorderHotkeyActionFactory.h"
#include "Application/OneShortcut/OneShortcutRecorderOpener.h"
#include "Application/OneShortcut/OneShortcutRegistry.h"
#include "Application/OneShortcut/WindowRaiseOneShortcutHotkeyActionFactory.h"
#include "Support/DI/Container.h"
#include "Support/Dispatch/Queue.h"
#include "Support/Rx/ConcurrentDispatchQueueScheduler.h"

namespace velmar {

void OneShortcutAssembly::assemble(di::Container& container) {
    using di::Resolver;
    using di::Scope;
    // Weak because the opener's factory below is stored in this same container: a strong pointer
    // in it would make the container own itself and never be freed.
    std::weak_ptr<di::Container> trackerContainer = container.container();

    container.autoregister<GetsActiveApplication, FrontmostApplicationRetriever>().inObjectScope(
        Scope::container);
    container
        .autoregister<GetsFocusedWindowForPid, FocusedWindowForPidRetriever, AccessibilityAPI,
                      GetsWindowTitle>()
        .inObjectScope(Scope::container);
    container
        .autoregister<GetsFocusedWindow, ActiveApplicationFocusedWindowRetriever, GetsActiveApplication,
                      GetsFocusedWindowForPid>()
        .inObjectScope(Scope::container);
    // Registered under a name, so it stays distinct from other schedulers of the same type; the
    // opener below has to resolve it by that name.
    container
        .registerService<rx::Scheduler>(
            [](Resolver&) {
                return rx::ConcurrentDispatchQueueScheduler::make(dispatch::QoS::userInitiated);
            },
            backgroundSchedulerName)
        .inObjectScope(Scope::container);
    container.registerService<OpensOneShortcutRecorder>([trackerContainer](Resolver& r) {
        return std::make_shared<OneShortcutRecorderOpener>(trackerContainer, r.resolve<GetsFocusedWindow>(),
                                                           r.resolve<rx::Scheduler>(backgroundSchedulerName));
    });
    container.autoregister<OneShortcutRecorderActionFactory, OneShortcutRecorderActionFactory,
                           OpensOneShortcutRecorder>();
    container.autoregister<OneShortcutRecorderHotkeyActionFactory, OneShortcutRecorderHotkeyActionFactory,
                           OneShortcutRecorderActionFactory>();
    // One instance for the container, because it holds the entries: the recorder that writes them
    // and the observer that removes them have to work on the same registry.
    container
        .autoregister<OneShortcutRegistry, OneShortcutRegistry, OneShortcutUnregisterAction,
                      OneShortcutRegisterAction>()
        .inObjectScope(Scope::container);
    // Resolves the shared registry instead of building another, so a lookup through this interface
    // sees the entries just recorded.
    container
        .registerService<GetsOneShortcutEntryForWindow>(
            [](Resolver& r) { return r.resolve<OneShortcutRegistry>(); })
        .inObjectScope(Scope::container);
    container.autoregister<OneShortcutRegisterAction, HotkeyOneShortcutRegisterAction,
                           hotkey::RegistersHotkeyActions, OneShortcutHotkeyActionFactory>();
    container.autoregister<OneShortcutUnregisterAction, HotkeyOneShortcutUnregisterAction,
                           hotkey::RegistersHotkeyActions>();
    container.autoregister<OneShortcutHotkeyActionFactory, WindowRaiseOneShortcutHotkeyActionFactory,
                           WindowRaiser>();
    // The same class again under its own type, for code that asks for it directly and not through
    // the factory interface.
    container.autoregister<WindowRaiseOneShortcutHotkeyActionFactory,
                           WindowRaiseOneShortcutHotkeyActionFactory, WindowRaiser>();
    container.autoregister<OneShortcutImageRemovedObserver, OneShortcutImageRemovedObserver,
                           OneShortcutRegistry>();
}

// Runs after registration, since it resolves the services that the assemblies have registered.
void OneShortcutAssembly::loaded(di::Resolver& resolver) {
    auto controller = resolver.resolve<WindowDataStoreController>();
    auto observer = resolver.resolve<OneShortcutImageRemovedObserver>();
    // The callback owns the observer, and the bag owns the subscription. The assembly therefore
    // has to live as long as the container: once the bag is destroyed, removals no longer reach
    // the registry and closed windows keep their shortcuts.
    controller->windowRemovedSubject()
        .asObservable()
        .subscribe(
            [observer](const WindowDataStoreController::RemovedEvent& event) { observer->onNext(event); })
        .disposed(disposeBag_);
}

}  // namespace velmar
