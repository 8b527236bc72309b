#pragma once

#include <memory>

#include "Application/Model/LastFocusWindowDataStore.h"
#include "Application/Observer/Application/ActiveApplicationObserver.h"
#include "Application/Util/AccessibilityAPI.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

// Records, whenever an application is activated, that application and its focused window as the most
// recent ones. One for the whole tracker.
class ActiveApplicationChangeLastFocusController {
public:
    ActiveApplicationChangeLastFocusController(
        std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore,
        std::shared_ptr<AccessibilityAPI> accessibilityAPI,
        std::shared_ptr<ActiveApplicationObserver> activeApplicationObserver)
        : lastFocusWindowDataStore_(std::move(lastFocusWindowDataStore)),
          accessibilityAPI_(std::move(accessibilityAPI)),
          activeApplicationObserver_(std::move(activeApplicationObserver)) {}

    // Subscribes. Tracking restarts call it again: the new subscription replaces the previous one, so
    // an activation is never recorded twice.
    void start();

private:
    const std::shared_ptr<LastFocusWindowDataStore> lastFocusWindowDataStore_;
    const std::shared_ptr<AccessibilityAPI> accessibilityAPI_;
    const std::shared_ptr<ActiveApplicationObserver> activeApplicationObserver_;
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar
