#pragma once

namespace velmar {

// Told when the onboarding is given up; held by the result listener.
class OnboardingCancelledListener {
public:
    virtual ~OnboardingCancelledListener() = default;
    virtual void onboardingCancelled() = 0;
};

}  // namespace velmar
