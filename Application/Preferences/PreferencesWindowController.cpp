/*
 * Wraps the preferences view controller in a titled window, then sets its level, delegate and
 * theme binding once it is loaded. As the window's delegate it hears about closing and loss of key
 * status, and either one cancels both hotkey recorders.
 */
#include "Application/Preferences/PreferencesWindowController.h"

#include "Application/Theme/WindowAppearanceBinding.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"
#include "Support/Base/BrokenInvariant.h"

namespace velmar {

using namespace platform::ui;

namespace {

std::shared_ptr<Window> makeWindow(const std::shared_ptr<PreferencesViewController>& viewController) {
    auto window = Window::withContentViewController(viewController);
    window->setTitle(PreferencesWindowController::title);
    return window;
}

}  // namespace

PreferencesWindowController::PreferencesWindowController(
    std::shared_ptr<PreferencesViewController> preferencesViewController,
    std::shared_ptr<ObservesTheme> observesTheme)
    : WindowController(makeWindow(preferencesViewController)),
      preferencesViewController(std::move(preferencesViewController)),
      observesTheme_(std::move(observesTheme)) {}

PreferencesWindowController::PreferencesWindowController(const Coder& coder) : WindowController(coder) {
    base::stopOnBrokenInvariant("init(coder:) has not been implemented");
}

// Needs the window made in the constructor; without one it stops before touching the level,
// delegate or binding.
void PreferencesWindowController::windowDidLoad() {
    WindowController::windowDidLoad();
    auto window = this->window();
    if (!window) {
        return;
    }
    window->setLevel(
        platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    window->setDelegate(self<PreferencesWindowController>());
    // The binding is tied to this controller's dispose bag, so it lasts no longer than the
    // controller.
    bindAppearance(window, *observesTheme_, disposeBag_);
}

void PreferencesWindowController::windowWillClose(Window&) {
    cancelHotkeyRecordings();
}

void PreferencesWindowController::windowDidResignKey(Window&) {
    cancelHotkeyRecordings();
}

// Reaches the recorders through the view controller's outlets and skips those not connected, so it
// can be called before the view has loaded.
void PreferencesWindowController::cancelHotkeyRecordings() {
    for (const auto* outlet : {&preferencesViewController->hotkeyRecorderView,
                               &preferencesViewController->previousHotkeyRecorderView}) {
        if (auto recorderView = outlet->lock()) {
            recorderView->cancelRecording();
        }
    }
}

}  // namespace velmar
