#pragma once

#include <memory>

#include "Application/About/AboutAssembly.h"
#include "Application/About/AboutViewControllerRetriever.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from an AboutAssembly and keeps
// it; every call gives that container's one About view.
class DIAboutViewControllerRetriever final : public AboutViewControllerRetriever {
public:
    DIAboutViewControllerRetriever(std::shared_ptr<di::Container> parentContainer,
                                   std::shared_ptr<AboutAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    std::shared_ptr<platform::ui::ViewController> getViewController() override;

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }
    di::Assembler& assembler() { return opener_.assembler(); }

private:
    ChildWindowOpener opener_;
};

}  // namespace velmar
