/*
 * Wraps the notification centre's add and remove calls in a stream that registers nothing until it
 * is subscribed to; the stored name and object serve later subscriptions too.
 */
#include "Application/Util/RxNotificationCenter.h"

#include "Platform/Workspace/NotificationCenter.h"

namespace velmar {

namespace workspace = platform::workspace;

rx::Observable<workspace::Notification> RxNotificationCenter::observe(std::string name,
                                                                      std::optional<platform::Value> object) {
    return rx::Observable<workspace::Notification>::create(
        [name = std::move(name),
         object = std::move(object)](const rx::Observer<workspace::Notification>& observer) {
            workspace::NotificationCenter::ObserverToken token = workspace::notificationCenter().addObserver(
                name, object,
                [observer](const workspace::Notification& notification) { observer.onNext(notification); });
            // Holding the token by value ties this disposal to the one observer that its own
            // subscription added.
            return rx::Disposables::create(
                [token] { workspace::notificationCenter().removeObserver(token); });
        });
}

}  // namespace velmar
