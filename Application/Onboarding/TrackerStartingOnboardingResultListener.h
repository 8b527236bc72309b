#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingCancelledListener.h"
#include "Application/Onboarding/OnboardingResultListener.h"
#include "Application/Util/WindowTrackerStarter.h"
#include "Frameworks/Analytics/AnalyticsEventTracker.h"

namespace platform::ui {
class WindowController;
}

namespace velmar {

// Handles the first choice only: closes the onboarding window (by code, so the application keeps
// running), asks the window-tracker starter to bind the default hotkeys and go on to the tutorial
// or the post-onboarding window, then sends "onboarding_preferences_set". Later choices do nothing.
class TrackerStartingOnboardingResultListener final : public OnboardingResultListener {
public:
    TrackerStartingOnboardingResultListener(
        std::shared_ptr<OnboardingCancelledListener> onboardingCancelledListener,
        std::shared_ptr<WindowTrackerStarter> windowTrackerStarter,
        std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker)
        : onboardingCancelledListener(std::move(onboardingCancelledListener)),
          windowTrackerStarter(std::move(windowTrackerStarter)),
          analyticsEventTracker(std::move(analyticsEventTracker)) {}

    void skipTutorial(const OnboardingPreferencesModel& onboardingPreferencesModel) override;
    void startTutorial(const OnboardingPreferencesModel& onboardingPreferencesModel) override;

    bool handledEvent() const { return handledEvent_; }

    const std::shared_ptr<OnboardingCancelledListener> onboardingCancelledListener;
    const std::shared_ptr<WindowTrackerStarter> windowTrackerStarter;
    const std::shared_ptr<analytics::AnalyticsEventTracker> analyticsEventTracker;
    std::weak_ptr<platform::ui::WindowController> windowController;

private:
    void handle(const OnboardingPreferencesModel& model, bool tutorial);

    bool handledEvent_ = false;
};

}  // namespace velmar
