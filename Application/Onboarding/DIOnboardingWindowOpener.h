#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingAssembly.h"
#include "Application/Onboarding/OnboardingWindowOpener.h"
#include "Application/Util/ChildWindowOpener.h"

namespace velmar {

// Builds, on first use, a child container of its parent container from a OnboardingAssembly and keeps it;
// each open() shows the window controller that container gives.
class DIOnboardingWindowOpener final : public OnboardingWindowOpener {
public:
    DIOnboardingWindowOpener(std::shared_ptr<di::Container> parentContainer,
                             std::shared_ptr<OnboardingAssembly> assembly)
        : opener_(std::move(parentContainer), std::move(assembly)) {}

    void open() override { windowController_ = opener_.show(); }

    const std::shared_ptr<di::Container>& parentContainer() const { return opener_.parentContainer; }
    bool isAssembled() const { return opener_.isBuilt(); }
    const std::shared_ptr<di::Assembly>& assembly() const { return opener_.assembly; }

private:
    ChildWindowOpener opener_;
    std::shared_ptr<platform::ui::WindowController> windowController_;
};

}  // namespace velmar
