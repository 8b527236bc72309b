#pragma once

#include <memory>

#include "Application/Diagnostics/ExtraneousWindow/DisplaysExtraneousWindowReporter.h"
#include "Application/Diagnostics/ExtraneousWindow/ExtraneousWindowReporterAssembly.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

class ExtraneousWindowReporterWindowController;

// Builds, on first use, a child container of its parent container from an
// ExtraneousWindowReporterAssembly and keeps it; every display() shows a new reporter window, key
// and in front, and activates the application. It keeps the newest window controller.
class DIDisplaysExtraneousWindowReporter final : public DisplaysExtraneousWindowReporter {
public:
    DIDisplaysExtraneousWindowReporter(std::shared_ptr<di::Container> parentContainer,
                                       std::shared_ptr<ExtraneousWindowReporterAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    void display() override;

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    bool isAssembled() const { return opener_.isBuilt(); }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }
    const std::shared_ptr<ExtraneousWindowReporterWindowController>& windowController() const {
        return windowController_;
    }
    di::Assembler& assembler() { return opener_.assembler(); }

private:
    ChildWindowOpener opener_;
    std::shared_ptr<ExtraneousWindowReporterWindowController> windowController_;
};

}  // namespace velmar
