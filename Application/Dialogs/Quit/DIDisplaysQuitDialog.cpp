/*
 * Builds a quit dialog through dependency injection, puts it in a new floating window or in the
 * caller's window, then tracks its opening. Controllers of the windows made here are held in a
 * list that is pruned whenever another such window is made, so closed ones may linger until then.
 */
#include "Application/Dialogs/Quit/DIDisplaysQuitDialog.h"

#include <algorithm>

#include "Application/Dialogs/Quit/OpenQuitDialogAnalyticsEvent.h"
#include "Application/Dialogs/Quit/QuitDialogViewController.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowController.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {

using namespace platform::ui;

// Works out a filtered copy and leaves the stored list alone; a controller counts as open only
// while its window is visible.
std::vector<std::shared_ptr<WindowController>> DIDisplaysQuitDialog::openWindowControllers() const {
    std::vector<std::shared_ptr<WindowController>> open;
    for (const auto& controller : shownWindowControllers_) {
        if (controller->window() && controller->window()->isVisible()) {
            open.push_back(controller);
        }
    }
    return open;
}

void DIDisplaysQuitDialog::display(const std::shared_ptr<platform::ui::Window>& window) {
    if (!assembler_) {
        assembler_ =
            std::make_unique<di::Assembler>(di::Container::create(parentContainer),
                                            std::vector<std::shared_ptr<di::Assembly>>{quitDialogAssembly});
    }
    auto& resolver = assembler_->resolver();
    auto viewController = resolver.resolve<QuitDialogViewController>();
    if (!window) {
        auto dialogWindow = platform::ui::Window::withContentViewController(viewController);
        auto controller = std::make_shared<WindowController>(dialogWindow);
        // Closed dialogs are let go; open ones are kept until they close.
        shownWindowControllers_ = openWindowControllers();
        // Added after the pruning because the new window isn't visible until it is ordered front
        // below; pruning afterwards would drop it from the list.
        shownWindowControllers_.push_back(controller);
        windowController_ = controller;
        dialogWindow->setTitle("Quit");
        dialogWindow->setLevel(
            platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
        dialogWindow->makeKeyAndOrderFront();
        Application::shared()->activate(true);
    } else {
        window->setContentViewController(viewController);
    }
    // Reached on both paths, once the dialog is in its window.
    resolver.resolve<analytics::AnalyticsEventTracker>()->track(
        std::make_shared<OpenQuitDialogAnalyticsEvent>());
}

}  // namespace velmar
