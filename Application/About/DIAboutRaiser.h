#pragma once

#include <memory>

#include "Application/About/AboutAssembly.h"
#include "Application/About/AboutRaiser.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from an AboutAssembly and keeps
// it; every raise() shows that container's one About window, key and in front, and activates the
// application.
class DIAboutRaiser final : public AboutRaiser {
public:
    DIAboutRaiser(std::shared_ptr<di::Container> parentContainer, std::shared_ptr<AboutAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    void raise() override;

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    bool isAssembled() const { return opener_.isBuilt(); }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }
    di::Assembler& assembler() { return opener_.assembler(); }

private:
    ChildWindowOpener opener_;
};

}  // namespace velmar
