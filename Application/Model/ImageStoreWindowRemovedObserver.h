#pragma once

#include <memory>

#include "Application/Model/WindowDataStoreController.h"
#include "Application/Model/WindowImageStore.h"
#include "Support/Rx/Error.h"

namespace velmar {

// Drops a window's cached picture stream when the tracker reports the window removed. Subscribe it to
// the controller's windowRemovedSubject(). Subscribers of the dropped stream keep it until they let go.
struct ImageStoreWindowRemovedObserver {
    std::shared_ptr<WindowImageStore> windowImageStore;

    void onNext(const WindowDataStoreController::RemovedEvent& event) const {
        windowImageStore->removeImage(event.window.windowID);
    }
    void onError(const rx::Error&) const {}
    void onCompleted() const {}
};

}  // namespace velmar
