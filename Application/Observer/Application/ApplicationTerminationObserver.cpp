/*
 * Turns termination notifications into process identifiers, taken from the user info and not from
 * a running application; compactMap drops notifications without a usable one.
 */
#include "Application/Observer/Application/ApplicationTerminationObserver.h"

#include "Application/Observer/Application/NotificationProcessIdentifier.h"

namespace velmar {

rx::Observable<Pid> ApplicationTerminationObserver::getTerminatedProcesses() const {
    return rxNotificationCenter_
        ->observe(std::string(platform::workspace::notifications::didTerminateApplication))
        .compactMap([](const platform::workspace::Notification& notification) {
            return notificationProcessIdentifier(notification);
        });
}

}  // namespace velmar
