/*
 * Shows a freshly resolved reporter window on each call, on top of the container that the opener
 * builds once.
 */
#include "Application/Diagnostics/ExtraneousWindow/DIDisplaysExtraneousWindowReporter.h"

#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterWindowController.h"
#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"

namespace velmar {

void DIDisplaysExtraneousWindowReporter::display() {
    // Assigning drops this object's hold on the previous window controller.
    windowController_ = opener_.assembler().resolver().resolve<ExtraneousWindowReporterWindowController>();
    if (auto window = windowController_->window()) {
        window->makeKeyAndOrderFront();
    }
    // Runs even when the controller has no window.
    platform::ui::Application::shared()->activate(true);
}

}  // namespace velmar
