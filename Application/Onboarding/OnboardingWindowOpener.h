#pragma once

namespace velmar {

// Opens the first-run onboarding window.
class OnboardingWindowOpener {
public:
    virtual ~OnboardingWindowOpener() = default;
    virtual void open() = 0;
};

}  // namespace velmar
