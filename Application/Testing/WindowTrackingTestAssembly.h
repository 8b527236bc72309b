#pragma once

#include <memory>

#include "Support/DI/Assembly.h"
#include "Support/Rx/DisposeBag.h"

namespace velmar::testing {

// The registrations of window tracking, the very ones of the program's window-tracker container
// (WindowTrackerAssembly::registerWindowTracking), together with what the program's root container
// supplies to them (logger, analytics tracker, window-tracker starter, accessibility interface,
// notification centre) and a tab tracker factory without tab discovery. Tests register their own
// logger, analytics tracker and starter after it to replace the recording defaults.
//
// Names: the serial background scheduler is registered by type and as "windowTrackerScheduler",
// "timedPermissionCheckerScheduler" and "workspaceChangeObserverScheduler"; the raiser and tab queues
// as "raiserQueue" ("MixedListSwitcher.raiserQueue") and "showTabActionQueue"
// ("MixedListSwitcher.showTabActionQueue"); the most-recently-used store also as the
// SortedWindowDataStore "lastFocusWindowDataStore".
//
// The load step subscribes the image store's removal observer to the controller's removals, for the
// life of the container.
class WindowTrackingTestAssembly final : public di::Assembly {
public:
    void assemble(di::Container& container) override;
    void loaded(di::Resolver& resolver) override;

private:
    rx::DisposeBag disposeBag_;
};

}  // namespace velmar::testing
