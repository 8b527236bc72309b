#pragma once

#include <memory>

#include "Application/Model/TabsUpdateRequestObserver.h"
#include "Application/Switcher/MixedList/ActiveApplicationRetriever.h"
#include "Application/Switcher/MixedList/View/Immersive/ImmersiveViewController.h"
#include "Application/Switcher/MixedList/View/Immersive/ScreenRetriever.h"
#include "Application/Switcher/MixedList/View/MixedListWindowController.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// Opens one switcher: notes the application that is active now, has the view load its data and,
// unless that load already asked to close, places the switcher window over the whole screen under
// the pointer, shows it, applies the size mode and brings this application to the front. A request
// for fresh tabs is sent in every case. With no screen at all nothing is shown and the log says why.
// Main thread.
struct ImmersiveOpener {
    std::shared_ptr<MixedListWindowController> windowController;
    std::shared_ptr<ScreenRetriever> screenRetriever;
    std::shared_ptr<ImmersiveViewController> viewController;
    std::shared_ptr<TabsUpdateRequestObserver> tabsUpdateRequestObserver;
    std::shared_ptr<ActiveApplicationRetriever> activeApplicationRetriever;
    std::shared_ptr<logging::Logger> log;

    void open() const;
};

}  // namespace velmar
