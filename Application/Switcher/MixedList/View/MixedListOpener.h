#pragma once

#include <memory>

#include "Application/Model/TabsUpdateRequestObserver.h"
#include "Application/Switcher/MixedList/ActiveApplicationRetriever.h"
#include "Application/Switcher/MixedList/View/Immersive/ScreenRetriever.h"
#include "Application/Switcher/MixedList/View/MixedListViewController.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// What an opener of the list-style switcher view holds: the shared window controller, the screen
// source, the list view, the tabs' refresh requests, the active application's record and the log.
// It has no operations: every switcher's composition registers it beside `ImmersiveOpener`, but
// the switcher shown is the immersive one, and only a composition that also provides the list view
// can resolve it.
struct MixedListOpener {
    std::shared_ptr<MixedListWindowController> windowController;
    std::shared_ptr<ScreenRetriever> screenRetriever;
    std::shared_ptr<MixedListViewController> viewController;
    std::shared_ptr<TabsUpdateRequestObserver> tabsUpdateRequestObserver;
    std::shared_ptr<ActiveApplicationRetriever> activeApplicationRetriever;
    std::shared_ptr<logging::Logger> log;
};

}  // namespace velmar
