/*
 * Shows the onboarding window from a lazily built object graph: the assembler first, then the
 * controller resolved from it, then the controller's window.
 */
#include "Application/Onboarding/DIOnboardingWindowOpener.h"

#include "Application/Onboarding/OnboardingWindowController.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

void DIOnboardingWindowOpener::open() {
    if (!onboardingWindowController_) {
        // Tested apart from the controller: if resolving throws, the assembler is already stored,
        // and a later call resolves from it without assembling a second container.
        if (!assembler_) {
            assembler_ = std::make_unique<di::Assembler>(
                di::Container::create(parentContainer),
                std::vector<std::shared_ptr<di::Assembly>>{onboardingAssembly});
        }
        onboardingWindowController_ = assembler_->resolver().resolve<OnboardingWindowController>();
    }
    auto window = onboardingWindowController_->window();
    if (!window) {
        base::stopOnBrokenInvariant("the onboarding window controller has no window");
    }
    window->makeKeyAndOrderFront();
    platform::ui::Application::shared()->activate(true);
}

}  // namespace velmar
