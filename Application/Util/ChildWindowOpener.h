#pragma once

#include <memory>

#include "Support/DI/Assembler.h"
#include "Support/DI/Assembly.h"
#include "Support/DI/Container.h"

namespace platform::ui {
class WindowController;
}

namespace velmar {

// The common part of the openers of auxiliary windows: a child container of `parentContainer`
// built from the window's own assembly on first use and kept, the window controller that assembly
// registers (as platform::ui::WindowController), made key and brought to the front, and the
// application activated. While a window's assembly registers no controller, showing does nothing
// but build the container.
class ChildWindowOpener {
public:
    ChildWindowOpener(std::shared_ptr<di::Container> parentContainer, std::shared_ptr<di::Assembly> assembly)
        : parentContainer(std::move(parentContainer)), assembly(std::move(assembly)) {}

    di::Assembler& assembler();
    bool isBuilt() const { return assembler_ != nullptr; }
    // Resolves the controller (anew unless the assembly keeps it) and shows its window; returns it.
    std::shared_ptr<platform::ui::WindowController> show();

    const std::shared_ptr<di::Container> parentContainer;
    const std::shared_ptr<di::Assembly> assembly;

private:
    std::unique_ptr<di::Assembler> assembler_;
};

}  // namespace velmar
