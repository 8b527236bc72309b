/*
 * Logs each launch notification and then extracts its process identifier, both on the background
 * scheduler, so that a notification yielding nothing still leaves a log line.
 */
#include "Application/Observer/Application/LaunchedApplicationObserver.h"

#include "Application/Observer/Application/NotificationProcessIdentifier.h"

namespace velmar {

namespace workspace = platform::workspace;

rx::Observable<Pid> LaunchedApplicationObserver::getProcesses() const {
    // The lambda captures this copy of the pointer instead of the observer, so the logger stays
    // alive for as long as the stream does.
    auto log = log_;
    return rxNotificationCenter_->observe(std::string(workspace::notifications::didLaunchApplication))
        .observeOn(backgroundScheduler_)
        .compactMap([log](const workspace::Notification& notification) {
            log->debug([&] { return "Received notification " + notification.description(); },
                       "getProcesses()");
            return notificationProcessIdentifier(notification);
        });
}

}  // namespace velmar
