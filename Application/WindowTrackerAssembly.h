#pragma once

#include <memory>
#include <vector>

#include "Application/Switcher/MixedList/View/Image/RunningApplicationIconPreparer.h"
#include "Support/DI/Assembly.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar {

class ShowMixedListSwitcherAction;

// The window-tracker container: everything that exists only once the accessibility permission is
// granted. Window tracking with its one serial background scheduler (reached by type and under the
// names of its users), the most-recently-used store, window images, the switcher's long-lived
// services, raising and tab pressing with a new queue per resolution, the cells' image stores
// (resolved only through containers that register the image loader), the desktop-window lookup, the
// inert tab and installed-application services, and the openers of the tutorial, the
// post-onboarding window and the extraneous-window reporter.
//
// The load step lays a switcher window out ahead of the first press, makes removed windows drop
// their image streams, gives the status menu its reporter and runs the desktop-window lookup once.
class WindowTrackerAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;

    // Window tracking itself, as the container has it: the background scheduler (by type and under
    // the names of its users), the observers and their factories, the stores, the controller, the
    // last-focus controllers, window acceptance and titles, window images, the permission listener
    // and raising. It relies on what the root container supplies (the logger, the accessibility
    // gateway, the notification centre, the analytics tracker, the starter) and on a
    // TabTrackerFactory, registered with the tab discovery.
    static void registerWindowTracking(di::Container& container);
    // Lets the image store drop the image stream of every window the controller removes, for as
    // long as `disposeBag` lives.
    static void dropImagesOfRemovedWindows(di::Resolver& resolver, rx::DisposeBag& disposeBag);
    // Makes the shared parts of the switchers the hotkey actions open (their windows and views), has
    // each window drawn once, unseen, and has its icon store render the running applications' icons
    // at the rows' sizes from now on: the first press finds them made. Call it once the hotkey
    // configuration is resolved, whose actions share their switcher; a switcher is prepared once.
    void prepareSwitchers(di::Resolver& resolver);

private:
    rx::DisposeBag disposeBag_;
    std::vector<std::weak_ptr<ShowMixedListSwitcherAction>> preparedActions_;
    std::vector<std::unique_ptr<RunningApplicationIconPreparer>> iconPreparers_;
};

}  // namespace velmar
