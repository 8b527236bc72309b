/*
 * Carries out one of three outcomes from two checkbox values: install, start at login, or neither.
 * The install value is tested first and wins when both are true. Each branch finishes the whole
 * choice, so a caller needs one call per press of the start button.
 */
#include "Application/PostOnboarding/InstallChoice.h"

#include "Application/Installer/InstallChoiceAnalyticsEvent.h"
#include "Platform/UI/Windows/Alert.h"

namespace velmar {

void InstallChoice::apply(const Services& services,
                          bool installAndStartAtLoginChecked,
                          bool startAtLoginChecked) {
    if (installAndStartAtLoginChecked) {
        // No analytics event is tracked in this branch, unlike the other two.
        const auto result = services.installsApplication->install({InstallsApplicationOption::startAtLogin});
        if (result == InstallsApplicationResult::success) {
            return;
        }
        // Two failures are told apart for the log and the alert; every result other than success
        // and cancellation is treated as an unknown error.
        const bool canceled = result == InstallsApplicationResult::userAuthorizationCanceled;
        services.log->error(
            [&] {
                return std::string("Install failed. result=") +
                       (canceled ? "userAuthorizationCanceled" : "unknownError");
            },
            "apply(installAndStartAtLogin:)");
        platform::ui::Alert alert;
        alert.setMessageText(installFailedMessage);
        alert.setInformativeText(canceled ? canceledInformativeText : failedInformativeText);
        alert.setAlertStyle(platform::ui::AlertStyle::warning);
        alert.addButton("OK");
        alert.runModal();
        // Both informative texts tell the user that the application starts at login, and this call
        // is what makes that true.
        services.startupManager->setStartAtLogin(true);
        return;
    }
    if (startAtLoginChecked) {
        services.analyticsEventTracker->track(
            std::make_shared<InstallChoiceAnalyticsEvent>(InstallChoiceAnalyticsEvent::Choice::startAtLogin));
        services.startupManager->setStartAtLogin(true);
        return;
    }
    services.analyticsEventTracker->track(
        std::make_shared<InstallChoiceAnalyticsEvent>(InstallChoiceAnalyticsEvent::Choice::skip));
    // The item is looked up in a snapshot of the login items; without a match there is nothing to
    // remove.
    if (auto item = services.startupManager->loginItem(services.startupManager->loginItemsSnapshot())) {
        services.startupManager->removeLoginItem(*item);
    }
}

}  // namespace velmar
