/*
 * Builds the child container on demand and shows the window resolved from it; later calls reuse
 * that container.
 */
#include "Application/Util/ChildWindowOpener.h"

#include "Platform/UI/Windows/Application.h"
#include "Platform/UI/Windows/Window.h"
#include "Platform/UI/Windows/WindowController.h"

namespace velmar {

di::Assembler& ChildWindowOpener::assembler() {
    if (!assembler_) {
        assembler_ = std::make_unique<di::Assembler>(di::Container::create(parentContainer),
                                                     std::vector<std::shared_ptr<di::Assembly>>{assembly});
    }
    return *assembler_;
}

std::shared_ptr<platform::ui::WindowController> ChildWindowOpener::show() {
    // An assembly without a controller gives null here, and the return below comes before the
    // application is activated.
    auto controller = assembler().resolver().resolveOptional<platform::ui::WindowController>();
    if (!controller) {
        return nullptr;
    }
    // A controller may have no window; the application is still activated and the controller
    // returned.
    if (auto window = controller->window()) {
        window->makeKeyAndOrderFront();
    }
    platform::ui::Application::shared()->activate(true);
    return controller;
}

}  // namespace velmar
