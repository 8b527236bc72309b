/*
 * Turns a snapshot of the running applications into a stream; map follows observeOn, so each
 * identifier is read on the background scheduler.
 */
#include "Application/Observer/Application/CurrentlyRunningObserver.h"

#include "Platform/Workspace/Workspace.h"

namespace velmar {

rx::Observable<Pid> CurrentlyRunningObserver::getRunningProcesses() const {
    using platform::workspace::RunningApplication;
    return rx::Observable<RunningApplication>::from(platform::workspace::runningApplications())
        .observeOn(backgroundScheduler_)
        .map([](const RunningApplication& application) { return application.processIdentifier(); });
}

}  // namespace velmar
