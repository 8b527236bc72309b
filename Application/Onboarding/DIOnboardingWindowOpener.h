#pragma once

#include <memory>

#include "Application/Onboarding/OnboardingAssembly.h"
#include "Application/Onboarding/OnboardingWindowOpener.h"
#include "Support/DI/Assembler.h"
#include "Support/DI/Container.h"

namespace velmar {

class OnboardingWindowController;

// Builds, on first use, a child container of its parent container from the onboarding assembly and
// resolves the window controller once; both are kept for the opener's life, also after the window
// has closed. Each open() makes the window key, brings it to the front and activates the
// application.
class DIOnboardingWindowOpener final : public OnboardingWindowOpener {
public:
    DIOnboardingWindowOpener(std::shared_ptr<di::Container> parentContainer,
                             std::shared_ptr<OnboardingAssembly> onboardingAssembly)
        : parentContainer(std::move(parentContainer)), onboardingAssembly(std::move(onboardingAssembly)) {}

    void open() override;

    bool isAssembled() const { return assembler_ != nullptr; }
    di::Assembler* assembler() const { return assembler_.get(); }
    const std::shared_ptr<OnboardingWindowController>& onboardingWindowController() const {
        return onboardingWindowController_;
    }

    const std::shared_ptr<di::Container> parentContainer;
    const std::shared_ptr<OnboardingAssembly> onboardingAssembly;

private:
    std::unique_ptr<di::Assembler> assembler_;
    std::shared_ptr<OnboardingWindowController> onboardingWindowController_;
};

}  // namespace velmar
