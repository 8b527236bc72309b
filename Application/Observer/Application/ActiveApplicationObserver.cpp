#include "Application/Observer/Application/ActiveApplicationObserver.h"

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
            const workspace::RunningApplication* application = entry->second.asApplication();
            if (application == nullptr) {
                return std::nullopt;
            }
            return application->processIdentifier();
        });
}

}  // namespace velmar
