/*
 * Resolves the opener from the child container on each raise and brings its window forward.
 */
#include "Application/About/DIAboutRaiser.h"

#include "Application/About/AboutWindowOpener.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {

void DIAboutRaiser::raise() {
    auto opener = opener_.assembler().resolver().resolve<AboutWindowOpener>();
    if (auto window = opener->aboutWindowController->window()) {
        window->makeKeyAndOrderFront();
    }
    // Runs even when the controller has no window to show.
    platform::ui::Application::shared()->activate(true);
}

}  // namespace velmar
