#pragma once

#include <memory>

#include "Application/Model/WindowDataStoreController.h"
#include "Application/OneShortcut/OneShortcutRegistry.h"
#include "Support/Dispatch/Queue.h"

namespace velmar {

// Drops the shortcut of a window that went away. Removals come on the publishing thread; the
// registry is changed on the main queue, and not at all once it is gone.
struct OneShortcutImageRemovedObserver {
    std::shared_ptr<OneShortcutRegistry> oneShortcutRegistry;

    void onNext(const WindowDataStoreController::RemovedEvent& event) const {
        std::weak_ptr<OneShortcutRegistry> weakRegistry = oneShortcutRegistry;
        dispatch::Queue::main()->async([weakRegistry, windowID = event.window.windowID] {
            if (auto registry = weakRegistry.lock()) {
                registry->removeEntry(windowID);
            }
        });
    }
};

}  // namespace velmar
