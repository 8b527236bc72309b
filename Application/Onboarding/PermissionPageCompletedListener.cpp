/*
 * Moves the onboarding on in a fixed order: tracking is started first, so that has been done
 * before the granted page is shown.
 */
#include "Application/Onboarding/PermissionPageCompletedListener.h"

#include "Platform/UI/Windows/Application.h"

namespace velmar {

void PermissionPageCompletedListener::pageCompleted() {
    windowTrackerStarter->start();
    platform::ui::Application::shared()->activate(true);
    if (auto page = onboardingPageController.lock()) {
        page->showPermissionGrantedPage();
    }
    if (auto progress = progressViewController.lock()) {
        progress->advanceProgress();
    }
}

}  // namespace velmar
