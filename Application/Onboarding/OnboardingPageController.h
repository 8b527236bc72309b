#pragma once

namespace velmar {

// Switches the onboarding window between its pages.
class OnboardingPageController {
public:
    virtual ~OnboardingPageController() = default;
    virtual void showPermissionGrantedPage() = 0;
};

}  // namespace velmar
