/*
 * Turns activation notifications into process identifiers, read from the application object in the
 * user info. observeOn stands before compactMap, so that reading already runs on the background
 * scheduler.
 */
#include "Application/Observer/Application/ActiveApplicationObserver.h"

#include "Platform/Workspace/RunningApplication.h"

namespace velmar {

namespace workspace = platform::workspace;

rx::Observable<Pid> ActiveApplicationObserver::getActivatedProcesses() const {
    return rxNotificationCenter_->observe(std::string(workspace::notifications::didActivateApplication))
        .observeOn(backgroundScheduler_)
        .compactMap([](const workspace::Notification& notification) -> std::optional<Pid> {
            if (!notification.userInfo) {
                return std::nullopt;
            }
            auto entry = notification.userInfo->find(std::string(workspace::keys::application));
            if (entry == notification.userInfo->end()) {
                return std::nullopt;
            }
            // The entry must hold a RunningApplication; a value of another type, such as a plain
            // number, gives null here and compactMap drops the notification.
            const auto* application = entry->second.as<workspace::RunningApplication>();
            if (application == nullptr) {
                return std::nullopt;
            }
            return application->processIdentifier();
        });
}

}  // namespace velmar
