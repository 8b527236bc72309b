#pragma once

#include <memory>

#include "Application/Diagnostics/ExtraneousWindow/DisplaysExtraneousWindowReporter.h"
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterAssembly.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from a ExtraneousWindowReporterAssembly and
// keeps it; each display() shows the window controller that container gives.
class DIDisplaysExtraneousWindowReporter final : public DisplaysExtraneousWindowReporter {
public:
    DIDisplaysExtraneousWindowReporter(std::shared_ptr<di::Container> parentContainer,
                                       std::shared_ptr<ExtraneousWindowReporterAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    void display() override { windowController_ = opener_.show(); }

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    bool isAssembled() const { return opener_.isBuilt(); }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }

private:
    ChildWindowOpener opener_;
    std::shared_ptr<platform::ui::WindowController> windowController_;
};

}  // namespace velmar
