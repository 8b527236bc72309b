/*
 * Ends the onboarding once, whichever way the user leaves it: both entry points meet in handle,
 * which closes the window, starts the tracker with the matching follow-up action and reports the
 * chosen preferences.
 */
#include "Application/Onboarding/TrackerStartingOnboardingResultListener.h"

#include "Application/Onboarding/OnboardingPreferencesSetAnalyticsEvent.h"
#include "Application/Util/WindowTrackerStarterPostAction.h"
#include "Platform/UI/Windows/WindowController.h"

namespace velmar {

void TrackerStartingOnboardingResultListener::skipTutorial(const OnboardingPreferencesModel& model) {
    handle(model, false);
}

void TrackerStartingOnboardingResultListener::startTutorial(const OnboardingPreferencesModel& model) {
    handle(model, true);
}

void TrackerStartingOnboardingResultListener::handle(const OnboardingPreferencesModel& model, bool tutorial) {
    if (handledEvent_) {
        return;
    }
    // Set before anything else happens, so a call that comes back here while the window closes is
    // ignored too.
    handledEvent_ = true;
    // The controller is held weakly; if it is already gone, the tracker still starts and the event
    // is still sent.
    if (auto controller = windowController.lock()) {
        controller->close();
    }
    windowTrackerStarter->start(tutorial ? WindowTrackerStarterPostAction::startTutorial(model)
                                         : WindowTrackerStarterPostAction::startPostOnboarding(model));
    analyticsEventTracker->track(std::make_shared<OnboardingPreferencesSetAnalyticsEvent>(model));
}

}  // namespace velmar
