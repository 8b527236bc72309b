#pragma once

#include <memory>

#include "Application/About/LibrariesAssembly.h"
#include "Application/About/LibrariesRaiser.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from a LibrariesAssembly and
// keeps it; every raise() shows that container's one libraries window, key and in front, and
// activates the application.
class DILibrariesRaiser final : public LibrariesRaiser {
public:
    DILibrariesRaiser(std::shared_ptr<di::Container> parentContainer,
                      std::shared_ptr<LibrariesAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    void raise() override;

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    bool isAssembled() const { return opener_.isBuilt(); }
    di::Assembler& assembler() { return opener_.assembler(); }

private:
    ChildWindowOpener opener_;
};

}  // namespace velmar
