/*
 * Wires up the objects behind one recorder window. The application and window given to the
 * assembly go in as ready instances, and the view model, view controller, window controller and
 * displayer build on one another from there. One recorder serves both the start of a recording and
 * its result. The closer needs the window controller, whose view controller in turn needs the
 * closer, so assemble() registers the closer without it and loaded() joins the two.
 */
#include "Application/OneShortcut/OneShortcutRecorderAssembly.h"

#include "Application/OneShortcut/OneShortcutHotkeyRecorder.h"
#include "Application/OneShortcut/OneShortcutRecorderCloser.h"
#include "Application/OneShortcut/OneShortcutRecorderViewController.h"
#include "Application/OneShortcut/OneShortcutRecorderViewModel.h"
#include "Application/OneShortcut/OneShortcutRecorderWindowController.h"
#include "Application/OneShortcut/OneShortcutRecorderWindowDisplayer.h"
#include "Support/DI/Container.h"

namespace velmar {

void OneShortcutRecorderAssembly::assemble(di::Container& container) {
    using di::Resolver;
    using di::Scope;
    using platform::workspace::RunningApplication;
    // The factory copies the pointer instead of capturing the assembly, so it does not depend on
    // how long the assembly lives.
    container
        .registerService<RunningApplication>([application = application](Resolver&) { return application; })
        .inObjectScope(Scope::container);
    container.registerService<Window>([window = currentWindow](Resolver&) { return window; })
        .inObjectScope(Scope::container);
    // The registry and the event tap handler are not registered here; they have to come from the
    // parent container.
    container
        .autoregister<OneShortcutHotkeyRecorder, OneShortcutHotkeyRecorder, OneShortcutRegistry,
                      hotkey::EventTapHandler>()
        .inObjectScope(Scope::container);
    // This interface and the next lead to the same recorder. With a recorder for each, the view
    // model would start one and wait for the result of the other.
    container
        .registerService<GetsOneShortcutHotkeyRecordingResult>(
            [](Resolver& r) { return r.resolve<OneShortcutHotkeyRecorder>(); })
        .inObjectScope(Scope::container);
    container
        .registerService<StartsOneShortcutHotkeyRecording>(
            [](Resolver& r) { return r.resolve<OneShortcutHotkeyRecorder>(); })
        .inObjectScope(Scope::container);
    container
        .autoregister<OneShortcutRecorderViewController, OneShortcutRecorderViewController,
                      OneShortcutRecorderViewModel, ClosesOneShortcutRecorder, logging::Logger>()
        .inObjectScope(Scope::container);
    container
        .autoregister<OneShortcutRecorderWindowController, OneShortcutRecorderWindowController,
                      OneShortcutRecorderViewController>()
        .inObjectScope(Scope::container);
    container
        .autoregister<DisplaysOneShortcutRecorderWindow, OneShortcutRecorderWindowDisplayer,
                      OneShortcutRecorderWindowController>()
        .inObjectScope(Scope::container);
    container
        .autoregister<OneShortcutRecorderViewModel, OneShortcutRecorderViewModel, RunningApplication, Window,
                      GetsOneShortcutEntryForWindow, hotkey::ModifierFlagsStringMapper,
                      hotkey::KeyCodeStringMapper, StartsOneShortcutHotkeyRecording,
                      GetsOneShortcutHotkeyRecordingResult>()
        .inObjectScope(Scope::container);
    container.autoregister<OneShortcutRecorderCloser>().inObjectScope(Scope::container);
    container
        .registerService<ClosesOneShortcutRecorder>(
            [](Resolver& r) { return r.resolve<OneShortcutRecorderCloser>(); })
        .inObjectScope(Scope::container);
}

// Resolves what assemble() registered, so it can only run after it. Resolving the window
// controller here also builds the view controller and the view model it depends on.
void OneShortcutRecorderAssembly::loaded(di::Resolver& resolver) {
    resolver.resolve<OneShortcutRecorderCloser>()->windowController =
        resolver.resolve<OneShortcutRecorderWindowController>();
}

}  // namespace velmar
