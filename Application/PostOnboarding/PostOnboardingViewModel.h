#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Application/Installer/ChecksIfApplicationInstalled.h"
#include "Application/Installer/InstallsApplication.h"
#include "Application/Util/StartupManager.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Support/Logging/Logger.h"
#include "Support/Rx/DisposeBag.h"
#include "Support/Rx/Driver.h"
#include "Support/Rx/Observable.h"
#include "Support/Rx/PublishSubject.h"
#include "Support/Rx/Unit.h"

namespace velmar {

// The post-onboarding window's model: its page ("PostOnboardingInstalled" or
// "PostOnboardingNotInstalled", else "Start Velmar when you log in?"), the last known state of its two
// checkboxes, and the install choice applied on each press of the start button, after which
// `completeSubject` tells the window to close. Whether the application is installed is asked once.
class PostOnboardingViewModel {
public:
    static constexpr const char* fallbackText = "Start Velmar when you log in?";

    struct EventProvider {
        rx::Observable<bool> installAndStartAtLoginChecked;
        rx::Observable<bool> startAtLoginChecked;
        rx::Observable<rx::Unit> startButtonPressed;
    };

    PostOnboardingViewModel(std::shared_ptr<logging::Logger> log,
                            std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled,
                            std::shared_ptr<InstallsApplication> installsApplication,
                            std::shared_ptr<StartupManager> startupManager,
                            std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker);

    bool isApplicationInstalled();
    rx::Driver<std::string> mainText();
    void bind(const EventProvider& eventProvider);

    rx::PublishSubject<rx::Unit> completeSubject;
    bool installAndStartAtLoginCheckedVar = false;
    bool startAtLoginCheckedVar = false;

private:
    std::shared_ptr<logging::Logger> log_;
    std::shared_ptr<ChecksIfApplicationInstalled> checksIfApplicationInstalled_;
    std::shared_ptr<InstallsApplication> installsApplication_;
    std::shared_ptr<StartupManager> startupManager_;
    std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker_;
    std::optional<bool> isApplicationInstalled_;
    std::optional<rx::DisposeBag> disposeBag_;
};

}  // namespace velmar
