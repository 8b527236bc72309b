#pragma once

#include <memory>
#include <optional>

#include "Application/Installer/ChecksIfApplicationInstalled.h"
#include "Application/Installer/InstallsApplication.h"
#include "Application/Util/StartupManager.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// The model behind a page that offers the install choice (the post-onboarding window and the end
// of the tutorial): whether the application is installed, asked once; the last known state of the
// page's two checkboxes; and the choice applied on each press of the start button, after which
// `completeSubject` tells the page to close.
class InstallChoiceModel {
public:
    struct EventProvider {
        rx::Observable<bool> installAndStartAtLoginChecked;
        rx::Observable<bool> startAtLoginChecked;
        rx::Observable<rx::Unit> startButtonPressed;
    };

    bool isApplicationInstalled();
    // Follows the page's controls from now on; a later call replaces the earlier subscriptions.
    void bind(const EventProvider& eventProvider);

    const std::shared_ptr<logging::Logger> log;
    const std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled;
    const std::shared_ptr<InstallsApplication> installsApplication;
    const std::shared_ptr<StartupManager> startupManager;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;

    bool installAndStartAtLoginCheckedVar = false;
    bool startAtLoginCheckedVar = false;
    rx::PublishSubject<rx::Unit> completeSubject;

protected:
    InstallChoiceModel(std::shared_ptr<logging::Logger> log,
                       std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled,
                       std::shared_ptr<InstallsApplication> installsApplication,
                       std::shared_ptr<StartupManager> startupManager,
                       std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker);
    ~InstallChoiceModel() = default;

private:
    std::optional<bool> isApplicationInstalled_;
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
