#pragma once

#include <memory>

#include "Application/PostOnboarding/PostOnboardingViewController.h"
#include "Platform/UI/Windows/WindowController.h"

namespace velmar {

// The post-onboarding window: "Let Velmar help you whenever", floating on every desktop space,
// titled without close, minimise or zoom buttons: the start button is its only way out.
class PostOnboardingWindowController final : public platform::ui::WindowController {
public:
    static constexpr const char* windowTitle = "Let Velmar help you whenever";

    explicit PostOnboardingWindowController(
        std::shared_ptr<PostOnboardingViewController> postOnboardingViewController);
    // Made only in code.
    explicit PostOnboardingWindowController(const platform::ui::Coder& coder);
};

}  // namespace velmar
