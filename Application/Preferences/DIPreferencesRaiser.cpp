/*
 * Brings the preferences window forward by way of the opener resolved from the child container,
 * then activates the application, even if the controller has no window.
 */
#include "Application/Preferences/DIPreferencesRaiser.h"

#include "Application/Preferences/PreferencesWindowOpener.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {

void DIPreferencesRaiser::raise() {
    auto opener = opener_.assembler().resolver().resolve<PreferencesWindowOpener>();
    if (auto window = opener->preferencesWindowController->window()) {
        window->makeKeyAndOrderFront();
    }
    platform::ui::Application::shared()->activate(true);
}

}  // namespace velmar
