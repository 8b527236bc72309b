#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingPageController.h"
#include "Application/Onboarding/PageCompletedListener.h"
#include "Application/Onboarding/ProgressViewController.h"
#include "Application/Util/WindowTrackerStarter.h"

namespace velmar {

// Once the permission is seen: starts window tracking, brings the application forward, shows the
// permission-granted page and advances the header. The page and the header are held weakly; one
// that is gone is skipped.
class PermissionPageCompletedListener final : public PageCompletedListener {
public:
    explicit PermissionPageCompletedListener(std::shared_ptr<WindowTrackerStarter> windowTrackerStarter)
        : windowTrackerStarter(std::move(windowTrackerStarter)) {}

    void pageCompleted() override;

    const std::shared_ptr<WindowTrackerStarter> windowTrackerStarter;
    std::weak_ptr<OnboardingPageController> onboardingPageController;
    std::weak_ptr<ProgressViewController> progressViewController;
};

}  // namespace velmar
