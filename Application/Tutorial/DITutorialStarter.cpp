/*
 * Shows the tutorial window: a start either raises the window that is still visible or builds a
 * fresh assembly, child container and controller, held in members so that they outlive the call.
 */
#include "Application/Tutorial/DITutorialStarter.h"

#include "Application/Tutorial/View/TutorialWindowController.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

void DITutorialStarter::start(const OnboardingPreferencesModel& onboardingPreferencesModel) {
    // Counted before the early return, so a start that just raises the open window counts too.
    ++startCount_;
    // Before the first start there is no controller, and a closed window is not visible; both
    // cases go on to build a new tutorial.
    if (windowController && windowController->window() && windowController->window()->isVisible()) {
        windowController->window()->makeKeyAndOrderFront();
        platform::ui::Application::shared()->activate(true);
        return;
    }
    tutorialAssembly = std::make_shared<TutorialAssembly>(onboardingPreferencesModel);
    assembler = std::make_unique<di::Assembler>(di::Container::create(parentContainer),
                                                std::vector<std::shared_ptr<di::Assembly>>{tutorialAssembly});
    auto controller = assembler->resolver().resolve<TutorialWindowController>();
    auto window = controller->window();
    if (!window) {
        base::stopOnBrokenInvariant("the tutorial window controller has no window");
    }
    window->makeKeyAndOrderFront();
    windowController = controller;
    platform::ui::Application::shared()->activate(true);
}

}  // namespace velmar
