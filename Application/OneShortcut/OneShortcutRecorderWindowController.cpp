/*
 * Prepares the recorder's window and hands it to the base class. The window must exist before the
 * base is constructed, so a free function builds it.
 */
#include "Application/OneShortcut/OneShortcutRecorderWindowController.h"

#include "Platform/UI/Windows/Window.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {

namespace {

std::shared_ptr<platform::ui::Window> makeWindow(
    const std::shared_ptr<OneShortcutRecorderViewController>& viewController) {
    namespace ui = platform::ui;
    auto window = ui::Window::withContentViewController(viewController);
    // Shows the window on whichever space is active.
    window->setCollectionBehavior(ui::collection::canJoinAllSpaces);
    window->setStyleMask(ui::style::borderless);
    window->setLevel(
        platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::overlay));
    // Together with the clear background, this leaves only what the content view draws visible.
    window->setOpaque(false);
    window->setBackgroundColor(platform::Color::clear());
    return window;
}

}  // namespace

OneShortcutRecorderWindowController::OneShortcutRecorderWindowController(
    const std::shared_ptr<OneShortcutRecorderViewController>& viewController)
    : WindowController(makeWindow(viewController)) {}

}  // namespace velmar
