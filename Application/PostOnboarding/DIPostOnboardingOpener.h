#pragma once

#include <memory>

#include "Application/PostOnboarding/PostOnboardingAssembly.h"
#include "Application/PostOnboarding/PostOnboardingOpener.h"
#include "Support/DI/Assembler.h"
#include "Support/DI/Container.h"

namespace velmar {

class PostOnboardingWindowController;

// Builds, on first use, a child container with the post-onboarding assembly and resolves the window
// controller once; both are kept for the opener's life. Each open() makes the window key, brings it
// to the front and activates the application. The model is not read.
class DIPostOnboardingOpener final : public PostOnboardingOpener {
public:
    DIPostOnboardingOpener(std::shared_ptr<di::Container> parentContainer,
                           std::shared_ptr<PostOnboardingAssembly> postOnboardingAssembly)
        : parentContainer_(std::move(parentContainer)),
          postOnboardingAssembly(std::move(postOnboardingAssembly)) {}

    void open(const OnboardingPreferencesModel& onboardingPreferencesModel) override;

    int openCount() const { return openCount_; }
    const std::shared_ptr<di::Container>& parentContainer() const { return parentContainer_; }
    const std::shared_ptr<PostOnboardingWindowController>& postOnboardingWindowController() const {
        return postOnboardingWindowController_;
    }
    di::Assembler* assembler() const { return assembler_.get(); }

private:
    std::shared_ptr<di::Container> parentContainer_;

public:
    const std::shared_ptr<PostOnboardingAssembly> postOnboardingAssembly;

private:
    std::unique_ptr<di::Assembler> assembler_;
    std::shared_ptr<PostOnboardingWindowController> postOnboardingWindowController_;
    int openCount_ = 0;
};

}  // namespace velmar
