/*
 * Turns icon-change notifications into process identifiers through notificationProcessIdentifier;
 * compactMap drops those without a usable identifier, so a malformed notification does not end the
 * stream.
 */
#include "Application/Observer/Application/ApplicationIconChangeObserver.h"

#include "Application/Observer/Application/NotificationProcessIdentifier.h"

namespace velmar {

rx::Observable<Pid> ApplicationIconChangeObserver::getProcessesWithNewIcons() const {
    return rxNotificationCenter_
        ->observe(std::string(platform::workspace::notifications::applicationIconDidChange))
        .compactMap([](const platform::workspace::Notification& notification) {
            return notificationProcessIdentifier(notification);
        });
}

}  // namespace velmar
