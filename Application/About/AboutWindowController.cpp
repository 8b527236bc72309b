/*
 * Sets up the About window once it is handed over: title, floating level and an appearance tied to
 * the theme.
 */
#include "Application/About/AboutWindowController.h"

#include "Application/About/AboutWindow.h"
#include "Application/Theme/WindowAppearanceBinding.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

AboutWindowController::AboutWindowController(const std::shared_ptr<AboutWindow>& window,
                                             std::shared_ptr<ObservesTheme> observesTheme)
    : WindowController(window), observesTheme_(std::move(observesTheme)) {}

AboutWindowController::AboutWindowController(const platform::ui::Coder& coder) : WindowController(coder) {
    // Decoding is no way to make this controller: it would have no theme to observe.
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

void AboutWindowController::windowDidLoad() {
    WindowController::windowDidLoad();
    auto window = this->window();
    if (!window) {
        return;
    }
    window->setTitle(title);
    window->setLevel(
        platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    // The binding goes into disposeBag_, a member, so it lasts no longer than this controller.
    bindAppearance(window, *observesTheme_, disposeBag_);
}

}  // namespace velmar
