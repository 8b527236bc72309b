/*
 * Shows the post-onboarding window, building what it needs on the first call and reusing it
 * afterwards. Later calls therefore bring back the same window controller with whatever state it
 * has.
 */
#include "Application/PostOnboarding/DIPostOnboardingOpener.h"

#include "Application/PostOnboarding/PostOnboardingWindowController.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

void DIPostOnboardingOpener::open(const OnboardingPreferencesModel&) {
    ++openCount_;
    if (!postOnboardingWindowController_) {
        if (!assembler_) {
            assembler_ = std::make_unique<di::Assembler>(
                di::Container::create(parentContainer_),
                std::vector<std::shared_ptr<di::Assembly>>{postOnboardingAssembly});
        }
        postOnboardingWindowController_ = assembler_->resolver().resolve<PostOnboardingWindowController>();
    }
    auto window = postOnboardingWindowController_->window();
    if (!window) {
        // The code below uses `window` without another check, so it relies on this call not
        // returning.
        base::stopOnBrokenInvariant("the post-onboarding window controller has no window");
    }
    window->makeKeyAndOrderFront();
    platform::ui::Application::shared()->activate(true);
}

}  // namespace velmar
