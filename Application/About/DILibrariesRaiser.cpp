#include "Application/About/DILibrariesRaiser.h"

#include "Application/About/LibrariesWindowOpener.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {

void DILibrariesRaiser::raise() {
    // The opener is registered in the About container; resolved here, it takes the window controller
    // of this raiser's own container.
    auto opener = opener_.assembler().resolver().resolve<LibrariesWindowOpener>();
    if (auto window = opener->librariesWindowController->window()) {
        window->makeKeyAndOrderFront();
    }
    platform::ui::Application::shared()->activate(true);
}

}  // namespace velmar
