/*
 * Puts the reporter's view controller into a titled window and ties that window's appearance to
 * the theme. The window is made first and handed to the base class, and the binding lives in this
 * controller's dispose bag.
 */
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterWindowController.h"

#include "Application/Theme/WindowAppearanceBinding.h"
#include "Platform/UI/Windows/Window.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

namespace {

std::shared_ptr<platform::ui::Window> makeWindow(
    const std::shared_ptr<ExtraneousWindowReporterViewController>& viewController) {
    auto window = platform::ui::Window::withContentViewController(viewController);
    window->setTitle(ExtraneousWindowReporterWindowController::title);
    return window;
}

}  // namespace

ExtraneousWindowReporterWindowController::ExtraneousWindowReporterWindowController(
    std::shared_ptr<ExtraneousWindowReporterViewController> viewController,
    std::shared_ptr<ObservesTheme> observesTheme)
    : WindowController(makeWindow(viewController)), observesTheme_(std::move(observesTheme)) {
    // The window is made in code, so loading is announced by hand. It has to come after
    // observesTheme_ is set, because windowDidLoad dereferences it.
    windowDidLoad();
}

ExtraneousWindowReporterWindowController::ExtraneousWindowReporterWindowController(
    const platform::ui::Coder& coder)
    : WindowController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void ExtraneousWindowReporterWindowController::windowDidLoad() {
    WindowController::windowDidLoad();
    if (auto window = this->window()) {
        bindAppearance(window, *observesTheme_, disposeBag_);
    }
}

}  // namespace velmar
