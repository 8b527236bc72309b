#pragma once

#include <memory>

#include "Application/Installer/InstallsApplication.h"
#include "Application/Util/StartupManager.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"
#include "Support/Logging/Logger.h"

namespace velmar {

// The install choice of the post-onboarding window and of the end of the tutorial, applied when the
// user presses the start button:
// - install and start at login: the installer moves the application (a successful move relaunches
//   the moved copy, which turns start at login on and reports the choice, and ends this process);
// - start at login only: "install_choice_start_at_login", then the login item is added;
// - neither: "install_choice_skip", then an existing login item of the application is removed.
//
// An install that fails is not passed over in silence: the user is told what failed, and start at
// login, which does not need the move, is turned on for the application where it is.
class InstallChoice {
public:
    struct Services {
        std::shared_ptr<logging::Logger> log;
        std::shared_ptr<InstallsApplication> installsApplication;
        std::shared_ptr<StartupManager> startupManager;
        std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    };

    static constexpr const char* installFailedMessage =
        "Velmar could not be moved to the Applications folder";
    static constexpr const char* canceledInformativeText =
        "The administrator authorization was cancelled. Velmar stays where it is and starts when you log in.";
    static constexpr const char* failedInformativeText =
        "Copying Velmar into the Applications folder did not succeed. Velmar stays where it is and starts "
        "when you log in.";

    static void apply(const Services& services, bool installAndStartAtLoginChecked, bool startAtLoginChecked);
};

}  // namespace velmar
