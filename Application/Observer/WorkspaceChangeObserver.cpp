/*
 * Asks the notification centre for active-space changes and maps each notification to an empty
 * value, so subscribers learn only that a change happened.
 */
#include "Application/Observer/WorkspaceChangeObserver.h"

#include "Platform/Workspace/Notification.h"

namespace velmar {

rx::Observable<rx::Unit> WorkspaceChangeObserver::observe() const {
    return rxNotificationCenter_
        ->observe(std::string(platform::workspace::notifications::activeSpaceDidChange))
        .subscribeOn(scheduler_)
        .map([](const platform::workspace::Notification&) { return rx::unit; });
}

}  // namespace velmar
