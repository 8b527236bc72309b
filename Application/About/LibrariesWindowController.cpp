/*
 * Gives the libraries window its title and its floating level once the window has loaded, after
 * the base class's own step; without a window both settings are skipped.
 */
#include "Application/About/LibrariesWindowController.h"

#include "Application/About/LibrariesWindow.h"
#include "Platform/WindowServer/WindowLevel.h"

namespace velmar {

LibrariesWindowController::LibrariesWindowController(const std::shared_ptr<LibrariesWindow>& window)
    : WindowController(window) {}

void LibrariesWindowController::windowDidLoad() {
    WindowController::windowDidLoad();
    if (auto window = this->window()) {
        window->setTitle(title);
        window->setLevel(
            platform::windowserver::windowLevelForKey(platform::windowserver::WindowLevelKey::floating));
    }
}

}  // namespace velmar
