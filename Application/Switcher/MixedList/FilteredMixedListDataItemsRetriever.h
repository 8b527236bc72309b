#pragma once

#include <memory>

#include "Application/Switcher/MixedList/ActiveApplicationRetriever.h"
#include "Application/Switcher/MixedList/ActiveWorkspacesRetriever.h"
#include "Application/Switcher/MixedList/InstalledApplicationMixedListDataItemRetriever.h"
#include "Application/Switcher/MixedList/ItemFilter.h"
#include "Application/Switcher/MixedList/ItemType.h"
#include "Application/Switcher/MixedList/MixedListDataItem.h"
#include "Application/Switcher/MixedList/TabMixedListDataItemRetriever.h"
#include "Application/Switcher/MixedList/WindowMixedListDataItemRetriever.h"
#include "Support/Rx/Single.h"

namespace velmar {

// Turns a switcher level's item kinds and filters into the ordered list it shows: windows, most
// recently used first; then tabs; then installed applications that are not running. Reads the live
// window model at every call and keeps nothing between calls.
class FilteredMixedListDataItemsRetriever {
public:
    FilteredMixedListDataItemsRetriever(
        std::shared_ptr<WindowMixedListDataItemRetriever> windowMixedListDataItemRetriever,
        std::shared_ptr<InstalledApplicationMixedListDataItemRetriever>
            installedApplicationMixedListDataItemRetriever,
        std::shared_ptr<TabMixedListDataItemRetriever> tabMixedListDataItemRetriever,
        std::shared_ptr<ActiveApplicationRetriever> activeApplicationRetriever,
        std::shared_ptr<ActiveWorkspacesRetriever> activeWorkspacesRetriever)
        : windowMixedListDataItemRetriever(std::move(windowMixedListDataItemRetriever)),
          installedApplicationMixedListDataItemRetriever(
              std::move(installedApplicationMixedListDataItemRetriever)),
          tabMixedListDataItemRetriever(std::move(tabMixedListDataItemRetriever)),
          activeApplicationRetriever(std::move(activeApplicationRetriever)),
          activeWorkspacesRetriever(std::move(activeWorkspacesRetriever)) {}

    // Synchronous, on the caller's thread; never fails.
    //
    // The process restriction is the pid of an applicationWithPid filter, else (with
    // activeApplication) the recorded active application's pid or nothing at all when none is
    // recorded; the Space restriction (with activeWorkspaces) is the Spaces the displays show.
    // Both narrow windows and tabs. A window with an empty title is listed with its process's name
    // as its title. A window that also appears through its tabs is listed only through them. An
    // installed application is listed unless a listed window's process lies at its location.
    MixedListDataItems retrieve(const ItemTypes& types, const ItemFilters& filters) const;

    // A single that calls retrieve(types:filters:) on the subscribing thread at each subscription.
    rx::Single<MixedListDataItems> retrieveSingle(const ItemTypes& types, const ItemFilters& filters) const;

    std::shared_ptr<WindowMixedListDataItemRetriever> windowMixedListDataItemRetriever;
    std::shared_ptr<InstalledApplicationMixedListDataItemRetriever>
        installedApplicationMixedListDataItemRetriever;
    std::shared_ptr<TabMixedListDataItemRetriever> tabMixedListDataItemRetriever;
    std::shared_ptr<ActiveApplicationRetriever> activeApplicationRetriever;
    std::shared_ptr<ActiveWorkspacesRetriever> activeWorkspacesRetriever;
};

}  // namespace velmar
