/*
 * Forwards each update check to the updater it was built with, which must not be null.
 */
#include "Main/AppcastUpdateChecker.h"

namespace velmar {

AppcastUpdateChecker::AppcastUpdateChecker(std::shared_ptr<updatekit::AppcastUpdater> appcastUpdater)
    : appcastUpdater_(std::move(appcastUpdater)) {}

void AppcastUpdateChecker::checkForUpdates() {
    appcastUpdater_->checkForUpdates(nullptr);
}

}  // namespace velmar
