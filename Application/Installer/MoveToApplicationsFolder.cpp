/*
 * Runs the move and reduces its six outcomes to the three results of the install interface.
 */
#include "Application/Installer/MoveToApplicationsFolder.h"

#include "Application/Installer/MoveToApplicationsFolderIfNecessary.h"

namespace velmar {

InstallsApplicationResult MoveToApplicationsFolder::install(
    const std::set<InstallsApplicationOption>& options) {
    // A set holds an option at most once, so count() is 0 or 1.
    switch (moveToApplicationsFolder(options.count(InstallsApplicationOption::startAtLogin) > 0)) {
        case MoveOutcome::alreadyInstalled:
        case MoveOutcome::nothingToMove:
        case MoveOutcome::moved:
        case MoveOutcome::switchedToRunningCopy:
            return InstallsApplicationResult::success;
        case MoveOutcome::canceled:
            return InstallsApplicationResult::userAuthorizationCanceled;
        case MoveOutcome::failed:
            // Joins the return after the switch, apart from the cancel above.
            break;
    }
    return InstallsApplicationResult::unknownError;
}

}  // namespace velmar
