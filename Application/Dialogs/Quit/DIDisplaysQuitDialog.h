#pragma once

#include <memory>
#include <vector>

#include "Application/Dialogs/Quit/DisplaysQuitDialog.h"
#include "Application/Dialogs/Quit/QuitDialogAssembly.h"
#include "Support/DI/Assembler.h"
#include "Support/DI/Container.h"

namespace platform::ui {
class WindowController;
}

namespace velmar {

// Shows a new quit dialog on every call, from a child container of the root container built on
// first use. Without a window it makes a floating window titled "Quit", makes it key and activates
// the application. It keeps the newest window controller, and also every earlier dialog window
// still open, so a dialog shown earlier stays alive (and its buttons work) until it is closed.
class DIDisplaysQuitDialog final : public DisplaysQuitDialog {
public:
    DIDisplaysQuitDialog(std::shared_ptr<di::Container> parentContainer,
                         std::shared_ptr<QuitDialogAssembly> assembly)
        : parentContainer(std::move(parentContainer)), quitDialogAssembly(std::move(assembly)) {}

    void display(const std::shared_ptr<platform::ui::Window>& window) override;

    const std::shared_ptr<platform::ui::WindowController>& windowController() const {
        return windowController_;
    }
    // The dialog windows made here that are still open, the newest last.
    std::vector<std::shared_ptr<platform::ui::WindowController>> openWindowControllers() const;

    const std::shared_ptr<di::Container> parentContainer;
    const std::shared_ptr<QuitDialogAssembly> quitDialogAssembly;

private:
    std::unique_ptr<di::Assembler> assembler_;
    std::shared_ptr<platform::ui::WindowController> windowController_;
    std::vector<std::shared_ptr<platform::ui::WindowController>> shownWindowControllers_;
};

}  // namespace velmar
