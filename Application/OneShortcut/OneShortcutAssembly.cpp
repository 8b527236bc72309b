#include "Application/OneShortcut/OneShortcutAssembly.h"

#include "Application/Model/WindowDataStoreController.h"
#include "Application/OneShortcut/OneShortcutRecorderHotkeyActionFactory.h"
#include "Support/DI/Container.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

void OneShortcutAssembly::assemble(di::Container& container) {
    container.autoregister<OneShortcutRecorderHotkeyActionFactory>().inObjectScope(di::Scope::container);
}

void OneShortcutAssembly::loaded(di::Resolver& resolver) {
    auto controller = resolver.resolve<WindowDataStoreController>();
    controller->windowRemovedSubject()
        .asObservable()
        .subscribe([removals = removals_](const WindowDataStoreController::RemovedEvent&) {
            dispatch::Queue::main()->async([removals] { ++*removals; });
        })
        .disposed(disposeBag_);
}

}  // namespace velmar
