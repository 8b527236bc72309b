#pragma once

#include "Application/Onboarding/OnboardingCancelledListener.h"
#include "Platform/UI/Windows/Application.h"

namespace velmar {

// An onboarding given up ends the application.
class TerminateOnboardingCancelledListener final : public OnboardingCancelledListener {
public:
    void onboardingCancelled() override { platform::ui::Application::shared()->terminate(); }
};

}  // namespace velmar
