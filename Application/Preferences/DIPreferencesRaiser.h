#pragma once

#include <memory>

#include "Application/Preferences/PreferencesAssembly.h"
#include "Application/Preferences/PreferencesRaiser.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from a PreferencesAssembly and keeps it;
// each raise() shows the window controller that container gives.
class DIPreferencesRaiser final : public PreferencesRaiser {
public:
    DIPreferencesRaiser(std::shared_ptr<di::Container> parentContainer,
                        std::shared_ptr<PreferencesAssembly> assembly)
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
