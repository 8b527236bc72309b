#pragma once

#include <memory>

#include "Application/Preferences/AppearanceAssembly.h"
#include "Application/Preferences/AppearanceViewControllerRetriever.h"
#include "Application/Util/ChildWindowOpener.h"
#include "Platform/UI/Windows/ViewController.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from a AppearanceAssembly and resolves the
// pane's view controller from it.
class DIAppearanceViewControllerRetriever final : public AppearanceViewControllerRetriever {
public:
    DIAppearanceViewControllerRetriever(std::shared_ptr<di::Container> parentContainer,
                                        std::shared_ptr<AppearanceAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    std::shared_ptr<platform::ui::ViewController> viewController() override {
        return opener_.assembler().resolver().resolveOptional<platform::ui::ViewController>();
    }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }

private:
    ChildWindowOpener opener_;
};

}  // namespace velmar
