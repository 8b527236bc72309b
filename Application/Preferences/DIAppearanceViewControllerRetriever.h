#pragma once

#include <memory>

#include "Application/Preferences/AppearanceAssembly.h"
#include "Application/Preferences/AppearanceViewControllerRetriever.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from an AppearanceAssembly and
// keeps it; every call resolves a new appearance pane from it.
class DIAppearanceViewControllerRetriever final : public AppearanceViewControllerRetriever {
public:
    DIAppearanceViewControllerRetriever(std::shared_ptr<di::Container> parentContainer,
                                        std::shared_ptr<AppearanceAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    std::shared_ptr<platform::ui::ViewController> getViewController() override;

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    bool isAssembled() const { return opener_.isBuilt(); }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }

private:
    ChildWindowOpener opener_;
};

}  // namespace velmar
