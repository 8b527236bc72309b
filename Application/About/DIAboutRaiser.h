#pragma once

#include <memory>

#include "Application/About/AboutAssembly.h"
#include "Application/About/AboutRaiser.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from a AboutAssembly and keeps it;
// each raise() shows the window controller that container gives.
class DIAboutRaiser final : public AboutRaiser {
public:
    DIAboutRaiser(std::shared_ptr<di::Container> parentContainer, std::shared_ptr<AboutAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    void raise() override { windowController_ = opener_.show(); }

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    bool isAssembled() const { return opener_.isBuilt(); }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }

private:
    ChildWindowOpener opener_;
    std::shared_ptr<platform::ui::WindowController> windowController_;
};

}  // namespace velmar
