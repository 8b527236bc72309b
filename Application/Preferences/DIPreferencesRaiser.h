#pragma once

#include <memory>

#include "Application/Preferences/PreferencesAssembly.h"
#include "Application/Preferences/PreferencesRaiser.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from a PreferencesAssembly and
// keeps it; every raise() shows that container's one preferences window, key and in front, and
// activates the application.
class DIPreferencesRaiser final : public PreferencesRaiser {
public:
    DIPreferencesRaiser(std::shared_ptr<di::Container> parentContainer,
                        std::shared_ptr<PreferencesAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    void raise() override;

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    bool isAssembled() const { return opener_.isBuilt(); }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }
    // The container built on the first raise (tests).
    di::Assembler& assembler() { return opener_.assembler(); }

private:
    ChildWindowOpener opener_;
};

}  // namespace velmar
