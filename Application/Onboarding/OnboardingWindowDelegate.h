#pragma once

#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/WindowDelegate.h"

namespace velmar {

// The user closing the onboarding window, at any step, ends the application. Closing it by code
// (once the user has chosen) does not ask the delegate.
class OnboardingWindowDelegate final : public platform::ui::WindowDelegate {
public:
    bool windowShouldClose(platform::ui::Window&) override {
        platform::ui::Application::shared()->terminate();
        return true;
    }
};

}  // namespace velmar
